// Writes one tag into a file, announcing on standard output when it starts.
// The crash-safety test kills it at random moments of the write.
//   tag_writer <file>
#include "filetable/TagFile.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    // Far larger than the file's old tag, so the whole file has to be rewritten.
    const TagFields tag{"Новый исполнитель", "新しいアルバム", QString(3000, u'T'), "2", "Jazz", "2002"};
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return WriteTag(true, true, tag, path) ? 0 : 1;
}
