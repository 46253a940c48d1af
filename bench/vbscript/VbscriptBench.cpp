// Times what lookup scripts do, in our engine and the same algorithm in
// python3, side by side; prints both times and their ratio. Each side runs
// every case several times and its fastest run counts, which keeps the
// ratio steady on a busy machine, and both run on the same CPU, as cores
// of a virtual machine may differ much in speed.
//   vbscript_bench [--runs N] [case-name-filter]
#include "vbscript/Coerce.h"
#include "vbscript/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <sched.h>

#include <algorithm>
#include <cstdio>

namespace {

// One benchmark case, written once in each language. main() compares the two returned strings as
// text, so both versions must build identical output, for example "n/total" with decimal numbers.
struct Case {
    const char *name;
    const char *vbscript; // defines Function Main(page), returns a checksum
    const char *python;   // defines main(page), returns the same checksum
};

// Each Python version converts its answer to a string with str() or "%d", so the comparison is
// between texts and not between a number and a string.
const Case kCases[] = {
    {"scan page with InStr/Mid",
     R"~(Function Main(page)
  Dim pos, stop_, n, total
  pos = InStr(1, page, "<td")
  Do While pos > 0
    stop_ = InStr(pos, page, "</td>")
    total = total + Len(Mid(page, pos + 4, stop_ - pos - 4))
    n = n + 1
    pos = InStr(stop_, page, "<td")
  Loop
  Main = n & "/" & total
End Function)~",
     R"~(def main(page):
    n = total = 0
    pos = page.find("<td")
    while pos >= 0:
        stop = page.find("</td>", pos)
        total += len(page[pos + 4:stop])
        n += 1
        pos = page.find("<td", stop)
    return "%d/%d" % (n, total))~"},

    {"build a string",
     R"~(Function Main(page)
  Dim s, i
  For i = 1 To 200000
    s = s & "item" & i & ";"
  Next
  Main = Len(s)
End Function)~",
     R"~(def main(page):
    s = ""
    for i in range(1, 200001):
        s += "item" + str(i) + ";"
    return str(len(s)))~"},

    {"split and join",
     R"~(Function Main(page)
  Dim lines, i, n
  For n = 1 To 5
    lines = Split(page, vbLf)
    For i = 0 To UBound(lines)
      lines(i) = Trim(lines(i))
    Next
  Next
  Main = Len(Join(lines, vbCrLf))
End Function)~",
     R"~(def main(page):
    for n in range(5):
        lines = page.split("\n")
        for i in range(len(lines)):
            lines[i] = lines[i].strip(" ")
    return str(len("\r\n".join(lines))))~"},

    {"function calls in a loop",
     R"~(Function Add(a, b)
  Add = a + b
End Function
Function Main(page)
  Dim i, total
  total = 0
  For i = 1 To 1000000
    total = Add(total, i Mod 7)
  Next
  Main = total
End Function)~",
     R"~(def add(a, b):
    return a + b
def main(page):
    total = 0
    for i in range(1, 1000001):
        total = add(total, i % 7)
    return str(total))~"},

    {"RegExp over a page",
     R"~(Function Main(page)
  Dim re, m, total
  Set re = New RegExp
  re.Pattern = "<a href=""([^""]+)"">([^<]*)</a>"
  re.Global = True
  For Each m In re.Execute(page)
    total = total + Len(m.SubMatches(1))
  Next
  Main = total
End Function)~",
     R"~(import re
def main(page):
    total = 0
    for m in re.finditer(r'<a href="([^"]+)">([^<]*)</a>', page):
        total += len(m.group(2))
    return str(total))~"},

    {"dictionary work",
     R"~(Function Main(page)
  Dim d, i, k, hits
  Set d = CreateObject("Scripting.Dictionary")
  For i = 1 To 100000
    d.Add "key" & i, i
  Next
  For i = 1 To 200000
    k = "key" & (i Mod 150000)
    If d.Exists(k) Then hits = hits + d(k)
  Next
  Main = d.Count & "/" & hits
End Function)~",
     R"~(def main(page):
    d = {}
    for i in range(1, 100001):
        d["key" + str(i)] = i
    hits = 0
    for i in range(1, 200001):
        k = "key" + str(i % 150000)
        if k in d:
            hits += d[k]
    return "%d/%d" % (len(d), hits))~"},

    {"Replace and LCase on a page",
     R"~(Function Main(page)
  Dim s, i
  For i = 1 To 20
    s = LCase(Replace(page, "<td class=""x"">", "<TD>"))
  Next
  Main = Len(s)
End Function)~",
     R"~(def main(page):
    for i in range(20):
        s = page.replace('<td class="x">', "<TD>").lower()
    return str(len(s)))~"},

    {"class with Property Get/Let",
     R"~(Class Counter
  Private m_value
  Public Property Get Value()
    Value = m_value
  End Property
  Public Property Let Value(v)
    m_value = v
  End Property
  Public Sub Bump(by)
    m_value = m_value + by
  End Sub
End Class
Function Main(page)
  Dim c, i
  Set c = New Counter
  c.Value = 0
  For i = 1 To 300000
    c.Value = c.Value + 1
    c.Bump 2
  Next
  Main = c.Value
End Function)~",
     R"~(class Counter:
    def __init__(self):
        self._value = None
    @property
    def value(self):
        return self._value
    @value.setter
    def value(self, v):
        self._value = v
    def bump(self, by):
        self._value = self._value + by
def main(page):
    c = Counter()
    c.value = 0
    for i in range(1, 300001):
        c.value = c.value + 1
        c.bump(2)
    return str(c.value))~"},

    {"class, Dictionary and Split",
     R"~(Class Track
  Private m_title, m_plays
  Public Property Get Title()
    Title = m_title
  End Property
  Public Property Let Title(v)
    m_title = v
  End Property
  Public Property Get Plays()
    Plays = m_plays
  End Property
  Public Sub Play()
    m_plays = m_plays + 1
  End Sub
End Class
Function Main(page)
  Dim d, lines, parts, i, n, k, t, total
  Set d = CreateObject("Scripting.Dictionary")
  For n = 1 To 5
    lines = Split(page, vbLf)
    For i = 0 To UBound(lines)
      parts = Split(lines(i), "</td>")
      If UBound(parts) >= 1 Then
        k = parts(1)
        If d.Exists(k) Then
          Set t = d(k)
        Else
          Set t = New Track
          t.Title = k
          d.Add k, t
        End If
        t.Play
      End If
    Next
  Next
  For Each k In d.Keys
    total = total + d(k).Plays + Len(d(k).Title)
  Next
  Main = d.Count & "/" & total
End Function)~",
     R"~(class Track:
    def __init__(self):
        self._title = None
        self._plays = 0
    @property
    def title(self):
        return self._title
    @title.setter
    def title(self, v):
        self._title = v
    @property
    def plays(self):
        return self._plays
    def play(self):
        self._plays += 1
def main(page):
    d = {}
    for n in range(5):
        lines = page.split("\n")
        for line in lines:
            parts = line.split("</td>")
            if len(parts) >= 2:
                k = parts[1]
                if k in d:
                    t = d[k]
                else:
                    t = Track()
                    t.title = k
                    d[k] = t
                t.play()
    total = 0
    for k in d:
        total += d[k].plays + len(d[k].title)
    return "%d/%d" % (len(d), total))~"},
};

// Rows are added until the page holds at least 1024 * 1024 characters. The size is checked before
// each append, so the page exceeds that by less than one row. The minutes field is padded to two
// digits: i = 5 gives "3:05". All characters are ASCII, so the UTF-8 file written for Python has
// the same length.
QString makePage()
{
    QString page;
    for (int i = 0; page.size() < 1024 * 1024; ++i) {
        page += QStringLiteral("<tr><td class=\"x\">Track %1</td><td class=\"x\">  3:%2  </td>"
                               "<td><a href=\"/album/%1\">Album number %1</a></td></tr>\n")
                    .arg(i)
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return page;
}

// A negative ms marks a failed run; result then holds the error text instead of the checksum.
struct Timing {
    double ms = -1;
    QString result;
};

// A new engine is built for each run, so globals and objects from an earlier run cannot carry
// over. Compiling the code is not timed; only the call to Main, which gets the page as its single
// argument, is timed.
Timing runEngineOnce(const Case &c, const QString &page)
{
    vbs::Engine engine;
    engine.setLanguage(QStringLiteral("VBScript"));
    if (!engine.addCode(QString::fromUtf8(c.vbscript)))
        return {-1, QStringLiteral("compile error: ") + engine.lastError().description};
    vbs::Variant result;
    QElapsedTimer timer;
    timer.start();
    const bool ok = engine.run(QStringLiteral("Main"), {vbs::Variant(page)}, &result);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok) {
        const vbs::ErrorInfo e = engine.lastError();
        // A runtime failure is reported with the script error's number, description and line, and
        // ms = -1 stops further runs.
        return {-1, QStringLiteral("error %1: %2 (line %3)").arg(e.number).arg(e.description).arg(e.line)};
    }
    return {ms, vbs::toString(result)};
}

// The first run sets the expected result, and up to runs - 1 more runs follow. A run that fails or
// returns different text is returned at once, so the error or mismatch shows in the table.
// Otherwise the smallest time is kept: runs of 120, 110, 115, 108 and 130 ms report 108.
Timing runEngine(const Case &c, const QString &page, int runs)
{
    Timing best = runEngineOnce(c, page);
    for (int i = 1; i < runs && best.ms >= 0; ++i) {
        const Timing next = runEngineOnce(c, page);
        if (next.ms < 0 || next.result != best.result)
            return next;
        best.ms = std::min(best.ms, next.ms);
    }
    return best;
}

// A driver is appended to the case's code and passed with -c; argv[1] is the page file and argv[2]
// the run count. Python keeps its own minimum, so interpreter start-up and reading the file are
// never timed. Opening with newline="" reads the text without newline translation, so Python's
// page matches the engine's.
Timing runPython(const Case &c, const QString &pagePath, int runs)
{
    const QString script = QString::fromUtf8(c.python) + QStringLiteral(R"~(
import sys, time
page = open(sys.argv[1], encoding="utf-8", newline="").read()
best = None
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    result = main(page)
    ms = (time.perf_counter() - start) * 1000
    best = ms if best is None else min(best, ms)
print("%.3f %s" % (best, result))
)~");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, pagePath, QString::number(runs)});
    // The 120000 ms limit, two minutes, covers all runs together. On a timeout or non-zero exit
    // the result carries Python's stderr, so the table shows why the case failed.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {-1, QString::fromUtf8(python.readAllStandardError()).trimmed()};
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // The output is "ms result". section(u' ', 1) takes everything from the second field to the
    // end, so a result that contains spaces stays whole.
    return {out.section(u' ', 0, 0).toDouble(), out.section(u' ', 1)};
}

// Keeps this process and the python3 it starts on the CPU it runs on now.
void stayOnThisCpu()
{
    // A negative value means the current CPU is unknown, and the affinity is left as it is.
    // Passing pid 0 to sched_setaffinity applies it to the calling thread.
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    stayOnThisCpu();
    // "--runs N" is honoured only as the first two arguments. N below 1, or text, gives 1. Any
    // following argument is the case-name filter.
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (args.size() >= 2 && args[0] == QStringLiteral("--runs")) {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    const QString filter = args.value(0);
    const QString page = makePage();
    // The page is written to a named temporary file so python3 can open it. flush() is needed
    // before any process reads it, and the file is removed when main returns.
    QTemporaryFile pageFile;
    if (!pageFile.open())
        return 1;
    pageFile.write(page.toUtf8());
    pageFile.flush();

    std::printf("fastest of %d runs each\n", runs);
    std::printf("%-30s %12s %12s %8s  %s\n", "case (1 MB page)", "engine ms", "python3 ms", "ratio",
                "results agree");
    for (const Case &c : kCases) {
        // The filter matches any part of a case name, ignoring case; an empty filter selects every
        // case.
        if (!filter.isEmpty() && !QString::fromUtf8(c.name).contains(filter, Qt::CaseInsensitive))
            continue;
        const Timing ours = runEngine(c, page, runs);
        const Timing theirs = runPython(c, pageFile.fileName(), runs);
        const bool agree = ours.result == theirs.result;
        // The ratio is printed as -1 when the engine failed (ms -1) or when Python's time is not
        // above zero, since a failed Python run also gives -1.
        std::printf("%-30s %12.1f %12.1f %8.2f  %s\n", c.name, ours.ms, theirs.ms,
                    ours.ms >= 0 && theirs.ms > 0 ? ours.ms / theirs.ms : -1.0,
                    agree ? "yes" : qPrintable(QStringLiteral("NO: %1 vs %2").arg(ours.result, theirs.result)));
        // Flushing after each row makes a row appear as soon as its case finishes, before the
        // next, slower case runs.
        std::fflush(stdout);
    }
    return 0;
}
