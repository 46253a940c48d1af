// The automatic mode of the real window (offscreen) with the shipped
// MusicBrainz script over whole album folders: by default 1,000 MP3 files in
// 100 folders of 10 tracks, their tags with small typos, looked up against a
// MusicBrainz stand-in on 127.0.0.1 that answers in the service's shape (built
// from the stored answers in tests/lookup/data) and, as the service does,
// answers 503 to a client that asks more than once a second; the Cover Art
// Archive is a second stand-in, reached as "localhost". The rate limit of the
// stand-in's host is set through [RateLimits] as for musicbrainz.org.
// Prints the requests each stand-in got (and MusicBrainz's per folder), the
// 503s, the wall time, and how many folders ended with one album: every file
// found on the folder's release with its title, year and track number. It
// runs twice: over the folders as they are, then, after writing the tags
// the first run found into the files, over that output again (a retag, in
// which the files carry their release's MusicBrainz id).
//
//   QT_QPA_PLATFORM=offscreen ./bench_album_lookup [folders [script]]
//
// `script` is another version of the MusicBrainz script to compare (by default
// the shipped one).
//
// With one request a second each run takes a few minutes.

#include "BenchWindow.h"

#include "common/Mp3Fixture.h"
#include "filetable/FileAdder.h"
#include "filetable/TagFile.h"
#include "scripthost/WebTestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int tracksPerAlbum = 10;

QByteArray sourceFile(const QString &relativePath)
{
    QFile file(QStringLiteral(VODOVEV_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing %s", qPrintable(relativePath));
    return file.readAll();
}

QString stored(const QString &name)
{
    return QString::fromUtf8(sourceFile("tests/lookup/data/" + name));
}

// The text from `start` up to and including `end`.
QString cut(const QString &text, const QString &start, const QString &end)
{
    const qsizetype from = text.indexOf(start);
    const qsizetype to = text.indexOf(end, from);
    if (from < 0 || to < 0)
        qFatal("stored answer lacks %s", qPrintable(start));
    return text.mid(from, to + end.size() - from);
}

QString uuid(char kind, int album, int track)
{
    return QString::asprintf("%c%03d%04d-0d5b-4b58-8c2e-6f2a1b9d0c02", kind, album, track);
}

// ---- What the stand-in knows -------------------------------------------------

struct Album
{
    int number = 0;
    QString artist, title, date;
    QStringList tracks;

    QString releaseId() const { return uuid('a', number, 0); }
    QString groupId() const { return uuid('b', number, 0); }
    QString compilationId() const { return uuid('c', number, 0); }
    QString artistId() const { return uuid('d', number, 0); }
    QString folder() const { return artist + u'/' + title; }
};

// Names made of common words, drawn the same way at every run.
QList<Album> makeAlbums(int count)
{
    const QStringList adjectives{"Silent", "Golden", "Broken", "Electric", "Northern", "Hollow", "Crimson",
                                 "Velvet", "Distant", "Wandering", "Burning", "Frozen", "Secret", "Painted",
                                 "Restless", "Paper", "Quiet", "Wild", "Hidden", "Endless"};
    const QStringList nouns{"Harbour", "Lantern", "Mirror", "Garden", "River", "Engine", "Shadow", "Window",
                            "Meadow", "Signal", "Station", "Island", "Letter", "Highway", "Kingdom", "Ocean",
                            "Circus", "Forest", "Machine", "Balloon"};
    const QStringList times{"Tomorrow", "Yesterday", "Summer", "Winter", "Midnight", "Morning", "Evening",
                            "Autumn", "Springtime", "Forever", "December", "Sunday"};
    QRandomGenerator random(19);
    auto pick = [&random](const QStringList &words) { return words[random.bounded(int(words.size()))]; };
    QList<Album> albums;
    for (int a = 0; a < count; ++a) {
        Album album;
        album.number = a;
        album.artist = QStringLiteral("The %1 %2s").arg(adjectives[a % 20], nouns[(a / 20 + a) % 20]);
        if (a >= 400)
            album.artist += QStringLiteral(" %1").arg(a / 400 + 1);
        album.title = QStringLiteral("%1 %2").arg(pick(adjectives), pick(nouns));
        album.date = QStringLiteral("%1-%2-%3").arg(1960 + a % 60).arg(1 + a % 12, 2, 10, QChar(u'0')).arg(1 + a % 28, 2, 10, QChar(u'0'));
        while (album.tracks.size() < tracksPerAlbum) {
            const QString title = QStringLiteral("%1 %2 of %3").arg(pick(adjectives), pick(nouns), pick(times));
            if (!album.tracks.contains(title))
                album.tracks.append(title);
        }
        albums.append(album);
    }
    return albums;
}

// A small typo: two letters in the middle of the longest word swapped.
QString withTypo(const QString &text)
{
    QStringList words = text.split(u' ');
    auto longest = std::max_element(words.begin(), words.end(),
                                    [](const QString &a, const QString &b) { return a.size() < b.size(); });
    const qsizetype middle = longest->size() / 2;
    std::swap((*longest)[middle - 1], (*longest)[middle]);
    return words.join(u' ');
}

// Which titles of album `a` carry a typo: two of tracks 2..10 everywhere, and
// the first track in every tenth folder (its exact search then finds nothing).
bool hasTitleTypo(int a, int t)
{
    return t == 1 + (a * 3) % 9 || t == 1 + (a * 7 + 4) % 9 || (t == 0 && a % 10 == 0);
}

// ---- Answers in the service's shape, from the stored answers ----------------

class Answers
{
public:
    Answers()
    {
        const QString release = stored("musicbrainz-release-morning-glory.xml");
        m_releaseHead = release.left(release.indexOf("<medium-list"));
        m_releaseTrack = cut(release, "<track id=\"d5e6f7a8", "</track>");
        m_releaseTail = release.mid(release.indexOf("<genre-list>"));

        const QString search = stored("musicbrainz-recording-search-ns2.xml");
        m_searchHead = search.left(search.indexOf("<recording-list"));
        const QString recording = cut(search, "<recording id=\"7e3c2a4f", "</recording>");
        m_recordingHead = recording.left(recording.indexOf("<release-list>"));
        m_albumRelease = cut(recording, "<release id=\"0a1b2c3d", "</release>");
        m_compilationRelease = cut(recording, "<release id=\"1d0f5a2b", "</release>");
        m_empty = sourceFile("tests/lookup/data/musicbrainz-recording-search-empty.xml");
        m_albumGroup = stored("musicbrainz-release-group-album.xml");
        m_compilationGroup = stored("musicbrainz-release-group-compilation.xml");
    }

    // The release group's lookup, with its genres (asked by scripts that
    // take the year and genre from there).
    QByteArray releaseGroup(const Album &album, bool compilation) const
    {
        QString group = compilation ? m_compilationGroup : m_albumGroup;
        group.replace("b6f8a1c2-d3e4-4f5a-8b6c-7d8e9f0a1b24", album.groupId())
            .replace("5a9b3c1d-2e4f-4a6b-8c7d-9e0f1a2b3c22", uuid('g', album.number, 0))
            .replace(QString::fromUtf8("(What\u2019s the Story) Morning Glory?"), album.title)
            .replace("Stop the Clocks", QStringLiteral("The Best of %1").arg(album.artist))
            .replace("1995-10-02", album.date);
        return group.toUtf8();
    }

    QByteArray release(const Album &album) const
    {
        QString tracks;
        for (int t = 0; t < album.tracks.size(); ++t) {
            QString track = m_releaseTrack;
            track.replace("d5e6f7a8-b9c0-4d1e-8f2a-4b5c6d7e8f36", uuid('e', album.number, t))
                .replace("7e3c2a4f-0d5b-4b58-8c2e-6f2a1b9d0c02", uuid('f', album.number, t))
                .replace("<position>3</position>", QStringLiteral("<position>%1</position>").arg(t + 1))
                .replace("<number>A3</number>", QStringLiteral("<number>%1</number>").arg(t + 1))
                .replace("Wonderwall", album.tracks[t]);
            tracks += byArtist(track, album);
        }
        QString head = m_releaseHead;
        head.replace("0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c15", album.releaseId())
            .replace("b6f8a1c2-d3e4-4f5a-8b6c-7d8e9f0a1b24", album.groupId())
            .replace(QString::fromUtf8("(What\u2019s the Story) Morning Glory?"), album.title)
            .replace("1995-10-02", album.date);
        return (byArtist(head, album) + QStringLiteral("<medium-list count=\"1\"><medium><position>1</position>"
                                                       "<track-list count=\"%1\" offset=\"0\">")
                                            .arg(album.tracks.size())
                + tracks + "</track-list></medium></medium-list>" + m_releaseTail)
            .toUtf8();
    }

    // The recordings that match, each with the releases it is on: the album
    // and a later compilation; the second track's recording is only on the
    // compilation (its single edit), so on its own it would scatter.
    QByteArray search(const QList<std::pair<const Album *, int>> &found, int score) const
    {
        if (found.isEmpty())
            return m_empty;
        QString recordings;
        for (const auto &[album, t] : found) {
            QString releases;
            if (t != 1)
                releases += placed(m_albumRelease, *album, t, album->releaseId(), album->title, album->date);
            releases += placed(m_compilationRelease, *album, t, album->compilationId(),
                               QStringLiteral("The Best of %1").arg(album->artist), QStringLiteral("2006-11-17"));
            QString recording = m_recordingHead;
            recording.replace("7e3c2a4f-0d5b-4b58-8c2e-6f2a1b9d0c02", uuid('f', album->number, t))
                .replace("ns2:score=\"100\"", QStringLiteral("ns2:score=\"%1\"").arg(score))
                .replace("Wonderwall", album->tracks[t])
                .replace("1995-10-02", album->date);
            recordings += byArtist(recording, *album) + "<release-list>" + releases + "</release-list></recording>";
        }
        return (m_searchHead
                + QStringLiteral("<recording-list count=\"%1\" offset=\"0\">").arg(found.size()) + recordings
                + "</recording-list></metadata>")
            .toUtf8();
    }

private:
    static QString byArtist(QString text, const Album &album)
    {
        return text.replace("39ab1aed-75e0-4140-bd47-540276886b60", album.artistId())
            .replace("<name>Oasis</name>", "<name>" + album.artist + "</name>")
            .replace("<sort-name>Oasis</sort-name>", "<sort-name>" + album.artist + "</sort-name>");
    }

    // A release of the search answer, with the one track the recording is.
    static QString placed(QString release, const Album &album, int t, const QString &id, const QString &title,
                          const QString &date)
    {
        static const QRegularExpression trackList(R"(<track-list count="\d+" offset="\d+">)");
        static const QRegularExpression number(R"(<number>\w+</number>)");
        static const QRegularExpression firstId(R"(^<release id="[^"]*")");
        static const QRegularExpression groupId(R"(<release-group id="[^"]*")");
        static const QRegularExpression titles(R"(<title>[^<]*</title>)");
        static const QRegularExpression dates(R"(<date>[^<]*</date>)");
        release.replace(firstId, "<release id=\"" + id + "\"")
            .replace(groupId, "<release-group id=\"" + (id == album.releaseId() ? album.groupId() : uuid('g', album.number, 0)) + "\"")
            .replace(titles, "<title>" + title + "</title>")
            .replace(dates, "<date>" + date + "</date>")
            .replace(trackList, QStringLiteral("<track-list count=\"%1\" offset=\"%2\">").arg(album.tracks.size()).arg(t))
            .replace(number, QStringLiteral("<number>%1</number>").arg(t + 1));
        // The track's own title comes after the release's and the group's.
        const qsizetype trackAt = release.indexOf("<track id=");
        return release.left(trackAt) + release.mid(trackAt).replace("<title>" + title + "</title>",
                                                                     "<title>" + album.tracks[t] + "</title>");
    }

    QString m_releaseHead, m_releaseTrack, m_releaseTail;
    QString m_searchHead, m_recordingHead, m_albumRelease, m_compilationRelease;
    QByteArray m_empty;
    QString m_albumGroup, m_compilationGroup;
};

// ---- The MusicBrainz stand-in ---------------------------------------------

double similarity(const QString &a, const QString &b)
{
    const QString x = a.toLower(), y = b.toLower();
    QList<int> previous(y.size() + 1), current(y.size() + 1);
    for (int j = 0; j <= y.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= y.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x[i - 1] != y[j - 1])});
        std::swap(previous, current);
    }
    return 1.0 - double(previous[y.size()]) / std::max<qsizetype>(1, std::max(x.size(), y.size()));
}

// The value of `field` in a search query: `field:"exact"` or `field:(fuzzy~ words~)`.
QString queryField(const QString &query, const QString &field, bool *fuzzy)
{
    const QRegularExpression quoted(field + R"(:"((?:[^"\\]|\\.)*)\")");
    const QRegularExpression words(field + R"(:\(([^)]*)\))");
    QString value;
    if (const auto match = quoted.match(query); match.hasMatch()) {
        value = match.captured(1);
        *fuzzy = false;
    } else if (const auto match = words.match(query); match.hasMatch()) {
        value = match.captured(1).remove(u'~');
        *fuzzy = true;
    }
    return value.replace(QRegularExpression(R"(\\(.))"), "\\1");
}

class MusicBrainzStandIn
{
public:
    explicit MusicBrainzStandIn(const QList<Album> &albums) : m_albums(albums)
    {
        m_clock.start();
        m_server.on("/ws/2/recording", [this](QTcpSocket *socket, const WebTestServer::Request &request) {
            answer(socket, [&] { return searchAnswer(request.path); });
        });
        for (const Album &album : m_albums) {
            m_server.on("/ws/2/release/" + album.releaseId().toUtf8(),
                        [this, &album](QTcpSocket *socket, const WebTestServer::Request &) {
                            answer(socket, [&] { return m_answers.release(album); });
                        });
            for (const bool compilation : {false, true})
                m_server.on("/ws/2/release-group/" + (compilation ? uuid('g', album.number, 0) : album.groupId()).toUtf8(),
                            [this, &album, compilation](QTcpSocket *socket, const WebTestServer::Request &) {
                                answer(socket, [&] { return m_answers.releaseGroup(album, compilation); });
                            });
        }
    }

    QString address() const { return m_server.address("/ws/2/"); }
    int requests() const { return m_requests; }
    int busyAnswers() const { return m_busy; }
    int searches() const { return m_searches; }

private:
    // The service's answer to a client that asks too often: 503 and the body
    // its rate-limiting documentation quotes.
    template <typename Body>
    void answer(QTcpSocket *socket, Body body)
    {
        ++m_requests;
        const qint64 now = m_clock.elapsed();
        // A few milliseconds for the way from the client's pacing to here.
        const bool tooSoon = m_last >= 0 && now - m_last < 995;
        m_last = now;
        if (tooSoon) {
            ++m_busy;
            socket->write(WebTestServer::answer(
                503, "application/json",
                R"({"error": "Your requests are exceeding the allowable rate limit. Please see http://wiki.musicbrainz.org/XMLWebService for more information."})"));
        } else {
            socket->write(WebTestServer::answer(200, "application/xml; charset=UTF-8", body()));
        }
        socket->disconnectFromHost();
    }

    QByteArray searchAnswer(const QByteArray &path)
    {
        ++m_searches;
        const QString query = QUrl::fromPercentEncoding(path.mid(path.indexOf("query=") + 6));
        bool fuzzyTitle = false, fuzzyArtist = false;
        const QString title = queryField(query, "recording", &fuzzyTitle);
        const QString artist = queryField(query, "artist", &fuzzyArtist);
        const double least = fuzzyTitle ? 0.75 : 1.0;
        QList<std::pair<const Album *, int>> found;
        for (const Album &album : m_albums) {
            if (!artist.isEmpty() && similarity(album.artist, artist) < (fuzzyArtist ? 0.75 : 1.0))
                continue;
            for (int t = 0; t < album.tracks.size(); ++t)
                if (similarity(album.tracks[t], title) >= least)
                    found.append({&album, t});
        }
        return m_answers.search(found, fuzzyTitle ? 90 : 100);
    }

    const QList<Album> &m_albums;
    Answers m_answers;
    WebTestServer m_server;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    int m_requests = 0, m_busy = 0, m_searches = 0;
};

// The MusicBrainz stand-in on a thread of its own, so that it sees each
// request when it comes, not when the window's thread next has time.
class MusicBrainzThread : public QThread
{
public:
    explicit MusicBrainzThread(const QList<Album> &albums) : m_albums(albums) {}

    QString address()
    {
        QMutexLocker lock(&m_mutex);
        while (m_address.isEmpty())
            m_ready.wait(&m_mutex);
        return m_address;
    }

    // After the thread has ended: requests, searches, 503 answers.
    std::array<int, 3> counts() const { return m_counts; }

protected:
    void run() override
    {
        MusicBrainzStandIn standIn(m_albums);
        {
            QMutexLocker lock(&m_mutex);
            m_address = standIn.address();
        }
        m_ready.wakeAll();
        exec();
        m_counts = {standIn.requests(), standIn.searches(), standIn.busyAnswers()};
    }

private:
    const QList<Album> &m_albums;
    QMutex m_mutex;
    QWaitCondition m_ready;
    QString m_address;
    std::array<int, 3> m_counts{};
};

// The Cover Art Archive: each album's front-500 redirects to its picture.
class CoverArtStandIn
{
public:
    explicit CoverArtStandIn(const QList<Album> &albums)
    {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer buffer(&m_jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        for (const Album &album : albums) {
            const QByteArray id = album.releaseId().toUtf8();
            const QByteArray image = "/archive/mbid-" + id + "_thumb500.jpg";
            // The picture lies on another host of the archive, not on the MusicBrainz stand-in's.
            m_server.redirect("/caa/release/" + id + "/front-500", onCoverHost(image).toUtf8(), 307);
            m_server.page(image, m_jpeg, "image/jpeg");
        }
    }

    // Another host name than the MusicBrainz stand-in's, so it is paced apart.
    QString address() const { return onCoverHost("/caa/"); }
    qsizetype requests() const { return m_server.requests().size(); }

private:
    QString onCoverHost(const QByteArray &path) const
    {
        return m_server.address(path).replace("127.0.0.1", "localhost");
    }

    QByteArray m_jpeg;
    WebTestServer m_server;
};

// ---- The run -----------------------------------------------------------------

QString scriptFor(const QString &path, const QString &musicBrainz, const QString &coverArt)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QString source = QString::fromUtf8(file.readAll());
    source.replace(QRegularExpression(R"(MusicBrainzAddress = "[^"]*")"), "MusicBrainzAddress = \"" + musicBrainz + "\"");
    source.replace(QRegularExpression(R"(CoverArtAddress = "[^"]*")"), "CoverArtAddress = \"" + coverArt + "\"");
    return source;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The album folders under `root`; returns each file's album and track.
QHash<QString, std::pair<int, int>> writeMusic(const QString &root, const QList<Album> &albums)
{
    QHash<QString, std::pair<int, int>> files;
    for (const Album &album : albums) {
        QDir().mkpath(root + u'/' + album.folder());
        for (int t = 0; t < album.tracks.size(); ++t) {
            const QString title = hasTitleTypo(album.number, t) ? withTypo(album.tracks[t]) : album.tracks[t];
            // Every fourth folder has one file whose artist has a typo too.
            const QString artist = album.number % 4 == 1 && t == 5 ? withTypo(album.artist) : album.artist;
            const QString path = QStringLiteral("%1/%2/%3 %4.mp3").arg(root, album.folder()).arg(t + 1, 2, 10, QChar(u'0')).arg(title);
            if (!Mp3Fixture::writeTagged(path, {artist, album.title, title, QString::number(t + 1), "", ""}))
                qFatal("cannot write %s", qPrintable(path));
            files.insert(path, {album.number, t});
        }
    }
    return files;
}

// What one automatic run over the folders cost and found.
struct PassFigures
{
    int requests = 0, searches = 0, busy = 0;
    qsizetype coverRequests = 0;
    double seconds = 0;
    int found = 0;
    qsizetype consistent = 0;
    QString report;
};

// One automatic run in a window of its own (settings, scripts and temporary
// folder under `folder`) over the music under `musicRoot`, against fresh
// stand-ins. With `writeTags`, the new tags are written into the files
// afterwards (the files stay where they are), as the next run's input.
PassFigures runPass(const QString &folder, const QString &musicRoot, const QList<Album> &albums,
                    const QHash<QString, std::pair<int, int>> &files, const QString &script, bool writeTags)
{
    MusicBrainzThread musicBrainz(albums);
    musicBrainz.start();
    CoverArtStandIn coverArt(albums);
    QDir().mkpath(folder + "/scripts");
    writeFile(folder + "/scripts/MusicBrainz.als", scriptFor(script, musicBrainz.address(), coverArt.address()).toUtf8());
    // The stand-in's host keeps the interval musicbrainz.org has.
    writeFile(folder + "/settings.ini", "[RateLimits]\n127.0.0.1=1000\n");

    BenchWindow bench(folder);
    WizardWindow &window = bench.window;
    FileAdder adder(window.fileTable());
    QEventLoop adding;
    QObject::connect(&adder, &FileAdder::finished, &adding, &QEventLoop::quit);
    adder.addFolder(musicRoot);
    adding.exec();
    if (window.fileTable().count() != files.size())
        qFatal("%d of %lld files were added", window.fileTable().count(), qlonglong(files.size()));

    PassFigures figures;
    QElapsedTimer clock;
    clock.start();
    bench.runAutomatic();
    figures.seconds = double(clock.elapsed()) / 1000.0;
    figures.report = bench.lastBox();

    // A folder is consistent when every file was found on its release: one
    // album title, one year, and the release's track numbers.
    QList<int> rightFiles(albums.size(), 0);
    for (int k = 0; k < window.fileTable().count(); ++k) {
        const FileRow &row = window.fileTable().row(k);
        const auto [a, t] = files.value(row.path);
        figures.found += row.changed;
        rightFiles[a] += row.newTag.album == albums[a].title && row.newTag.year == albums[a].date.left(4)
                         && row.newTag.track == QString::number(t + 1) && row.newTag.title == albums[a].tracks[t];
        if (writeTags && row.changed && !TagFile::write(false, true, row.newTag, row.path))
            qFatal("cannot write the tag of %s", qPrintable(row.path));
    }
    figures.consistent = std::count(rightFiles.begin(), rightFiles.end(), tracksPerAlbum);

    musicBrainz.quit();
    musicBrainz.wait();
    const auto [requests, searches, busy] = musicBrainz.counts();
    figures.requests = requests;
    figures.searches = searches;
    figures.busy = busy;
    figures.coverRequests = coverArt.requests();
    return figures;
}

void printPass(const char *name, const PassFigures &figures, qsizetype fileCount, int folders)
{
    std::printf("%s:\n", name);
    std::printf("  run's report: %s\n", qPrintable(figures.report));
    std::printf("  MusicBrainz requests: %d (%d searches), 503 answers: %d\n", figures.requests, figures.searches,
                figures.busy);
    std::printf("  MusicBrainz requests per folder: %.2f\n", double(figures.requests) / folders);
    std::printf("  Cover Art Archive requests: %lld\n", qlonglong(figures.coverRequests));
    std::printf("  wall time: %.1f s (%.2f s per file)\n", figures.seconds, figures.seconds / double(fileCount));
    std::printf("  files found: %d; folders with one consistent album: %lld of %d\n", figures.found,
                qlonglong(figures.consistent), folders);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int folders = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    const QString script = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral(VODOVEV_SOURCE_DIR "/scripts/MusicBrainz.als");
    if (folders < 1) {
        std::fprintf(stderr, "usage: bench_album_lookup [folders, at least 1 [script]]\n");
        return 2;
    }

    const QList<Album> albums = makeAlbums(folders);
    QTemporaryDir dir;
    const QString music = dir.filePath("music");
    const QHash<QString, std::pair<int, int>> files = writeMusic(music, albums);

    std::printf("automatic run, %s: %lld files in %d album folders\n", qPrintable(script),
                qlonglong(files.size()), folders);
    const PassFigures first = runPass(dir.filePath("first"), music, albums, files, script, true);
    printPass("first run", first, files.size(), folders);
    // The files now carry what the first run found, MusicBrainz ids included.
    const PassFigures retag = runPass(dir.filePath("retag"), music, albums, files, script, false);
    printPass("retag of the first run's output", retag, files.size(), folders);
    return 0;
}
