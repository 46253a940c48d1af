/*
 * Tests FileTable, which holds one row per file with a path, an id, the tag read from the file, a
 * new tag and a Changed flag, and FileListModel, the item model shown over it. Rows are added one
 * at a time with appendFile, which returns the new row or -1, or in a batch with appendFiles,
 * which returns how many came. They are removed with removeFile and found by path without regard
 * to case, or by id. Signal spies check what the table announces, and QAbstractItemModelTester
 * checks that the model keeps Qt's model rules while the table changes.
 */
#include "filetable/FileListModel.h"
#include "filetable/FileTable.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

TagFields tagOf(const QString &title)
{
    return {"Artist " + title, "Album", title, "1", "Rock", "2001"};
}

QStringList pathsOf(const FileTable &table)
{
    QStringList paths;
    for (const FileRow &row : table.rows())
        paths << row.path;
    return paths;
}

// A table with the given file names, appended one by one.
void fill(FileTable &table, const QStringList &names)
{
    // QVERIFY here returns from fill only, and appendFile gives -1 for a duplicate, so any name
    // repeated within a test fails that test.
    for (const QString &name : names)
        QVERIFY(table.appendFile("/m/" + name, tagOf(name)) >= 0);
}

} // namespace

class TestFileTable : public QObject
{
    Q_OBJECT

private slots:
    void newTableIsEmpty()
    {
        FileTable table;
        // lastFile is count minus one, so an empty table gives -1.
        QCOMPARE(table.lastFile(), -1);
        QCOMPARE(table.count(), 0);
        QVERIFY(!table.containsPath("/m/a.mp3"));
    }

    void appendStoresWholeRow()
    {
        FileTable table;
        QSignalSpy appended(&table, &FileTable::filesAppended);
        QCOMPARE(table.appendFile("/m/a.mp3", tagOf("a")), 0);
        QCOMPARE(table.appendFile("/m/b.mp3", tagOf("b")), 1);
        QCOMPARE(table.lastFile(), 1);
        QCOMPARE(appended.count(), 2);
        // For the single row 1, the second filesAppended emission carries (1, 1).
        QCOMPARE(appended.at(1), (QVariantList{1, 1}));

        const FileRow &row = table.row(1);
        QCOMPARE(row.path, QString("/m/b.mp3"));
        QCOMPARE(row.current, tagOf("b"));
        // Right after an append, the listed tag equals the current tag, Changed is off, and no new
        // tag is set.
        QCOMPARE(row.listed(), tagOf("b"));
        QVERIFY(!row.changed);
        QVERIFY(row.newTag.isEmpty());
        QVERIFY(table.row(0).id != row.id);
    }

    void duplicateTestIgnoresCase_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same") << "/m/Song.mp3";
        QTest::newRow("upper") << "/M/SONG.MP3";
        QTest::newRow("lower") << "/m/song.mp3";
    }

    void duplicateTestIgnoresCase()
    {
        QFETCH(QString, again);
        FileTable table;
        QVERIFY(table.appendFile("/m/Song.mp3", {}) == 0);
        QVERIFY(table.containsPath(again));
        // The duplicate append returns -1 and leaves the first row's empty tag alone.
        // "/M/SONG.MP3" differs in the folder part too, so the whole path is compared without
        // case.
        QCOMPARE(table.appendFile(again, tagOf("x")), -1);
        QCOMPARE(table.count(), 1);
        QCOMPARE(table.row(0).current, TagFields());
    }

    void duplicateTestUsesUnicodeLowerCase()
    {
        FileTable table;
        QVERIFY(table.appendFile(QString("/m/Ёлка Äpfel.mp3"), {}) == 0);
        QVERIFY(table.containsPath(QString("/m/ёлка äpfel.mp3")));
        // Ё lowers to ё and Ä lowers to ä, so the first lookup matches. е is a different letter
        // from ё, so the second lookup must not match: lower-casing keeps the diacritics.
        QVERIFY(!table.containsPath(QString("/m/елка äpfel.mp3")));
    }

    void batchPassesOverListedAndRepeatedPaths()
    {
        FileTable table;
        fill(table, {"a.mp3"});
        QSignalSpy aboutToAppend(&table, &FileTable::filesAboutToBeAppended);
        const int appended = table.appendFiles({{"/m/A.MP3", {}},
                                                {"/m/b.mp3", tagOf("b")},
                                                {"/m/B.mp3", tagOf("B")},
                                                {"/m/c.mp3", tagOf("c")}});
        // A.MP3 is dropped because a.mp3 is already listed, and B.mp3 is dropped because it
        // repeats b.mp3 from earlier in the same batch, where the first one wins.
        QCOMPARE(appended, 2);
        QCOMPARE(pathsOf(table), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
        QCOMPARE(aboutToAppend.count(), 1);
        // filesAboutToBeAppended is emitted once per batch and names only rows 1 and 2, the rows
        // that were actually added.
        QCOMPARE(aboutToAppend.at(0), (QVariantList{1, 2})); // exactly the rows that came
        QCOMPARE(table.appendFiles({{"/m/c.mp3", {}}}), 0);
        QCOMPARE(aboutToAppend.count(), 1); // nothing announced when nothing comes
    }

    void removeFile_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("remaining");

        QTest::newRow("only row") << QStringList{"a"} << 0 << QStringList{};
        QTest::newRow("middle of three") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "c"};
        QTest::newRow("first") << QStringList{"a", "b", "c"} << 0 << QStringList{"b", "c"};
        QTest::newRow("last") << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "b"};
    }

    void removeFile()
    {
        QFETCH(QStringList, names);
        QFETCH(int, removed);
        QFETCH(QStringList, remaining);

        FileTable table;
        fill(table, names);
        // The last row is marked Changed so that the test can see whether the flag moves along
        // with its row.
        table.setChanged(int(names.size()) - 1, true);
        // The id is read before the removal, because afterwards the row index no longer leads to
        // it.
        const quint64 removedId = table.row(removed).id;
        QSignalSpy removedSpy(&table, &FileTable::fileRemoved);

        table.removeFile(removed);

        QStringList expected;
        for (const QString &name : remaining)
            expected << "/m/" + name;
        QCOMPARE(pathsOf(table), expected);
        QCOMPARE(table.lastFile(), int(remaining.size()) - 1);
        QCOMPARE(removedSpy.count(), 1);
        QCOMPARE(removedSpy.at(0).at(0).toInt(), removed);
        // fileRemoved carries both the old row index and the removed row's id.
        QCOMPARE(removedSpy.at(0).at(1).toULongLong(), removedId);
        QCOMPARE(table.indexOfId(removedId), -1);
        // Every column moved together: the last row keeps its Changed flag and tag.
        if (!remaining.isEmpty() && remaining.last() == names.last()) {
            QVERIFY(table.row(table.lastFile()).changed);
            QCOMPARE(table.row(table.lastFile()).current, tagOf(names.last()));
        }
        // The removed path may come back.
        QVERIFY(table.appendFile("/m/" + names.at(removed), {}) >= 0);
    }

    void idsFollowRowsAcrossRemovals()
    {
        FileTable table;
        fill(table, {"a", "b", "c", "d"});
        const quint64 idOfD = table.row(3).id;
        table.removeFile(0);
        // Removing row 0 drops a, leaving b, c, d; removing row 1 then drops c, leaving b, d, so d
        // is now at row 1.
        table.removeFile(1);
        QCOMPARE(table.indexOfId(idOfD), 1);
        QCOMPARE(table.row(1).path, QString("/m/d"));
        fill(table, {"e"});
        // e's id is larger than d's, so a new row never gets the id of a removed one.
        QVERIFY(table.row(2).id > idOfD); // ids are never reused
    }

    // After setPath, the row is found only under its new path, still without regard to case, and
    // the old path can be appended as a new row 2.
    void movedFileIsListedUnderItsNewPathOnly()
    {
        FileTable table;
        fill(table, {"a.mp3", "b.mp3"});
        table.setPath(0, "/music/Artist/A.mp3");
        QVERIFY(!table.containsPath("/m/a.mp3"));
        QVERIFY(table.containsPath("/MUSIC/artist/a.mp3"));
        QVERIFY(table.containsPath("/m/B.mp3"));
        QCOMPARE(table.appendFile("/music/artist/a.MP3", {}), -1);
        QCOMPARE(table.appendFile("/m/a.mp3", {}), 2);
    }

    void listedTagSurvivesRefinement()
    {
        FileTable table;
        fill(table, {"a"});
        QSignalSpy changed(&table, &FileTable::rowChanged);
        table.setCurrentTag(0, tagOf("refined"));
        table.setNewField(0, TagFields::Genre, "Jazz");
        QCOMPARE(table.row(0).current, tagOf("refined"));
        // setCurrentTag changes the current tag only; the listed tag stays the one given at
        // append. setNewField sets one field of the new tag. Each call emits rowChanged once.
        QCOMPARE(table.row(0).listed(), tagOf("a"));
        QCOMPARE(table.row(0).newTag.genre, QString("Jazz"));
        QCOMPARE(changed.count(), 2);
    }

    // 40000 rows go past 32768, and removing row 32767 must shift row 32768 down into its place.
    void holdsMoreThan32768Rows()
    {
        FileTable table;
        QList<FileTable::NewFile> files;
        for (int i = 0; i < 40000; ++i)
            files.append({QString("/m/%1.mp3").arg(i), {}});
        QCOMPARE(table.appendFiles(files), 40000);
        QCOMPARE(table.lastFile(), 39999);
        QCOMPARE(table.row(32768).path, QString("/m/32768.mp3"));
        QVERIFY(table.containsPath("/m/39999.MP3"));
        table.removeFile(32767);
        QCOMPARE(table.row(32767).path, QString("/m/32768.mp3"));
    }

    void clearEmptiesTable()
    {
        FileTable table;
        fill(table, {"a", "b"});
        // After clear, lastFile is -1 and no earlier path is found any more.
        table.clear();
        QCOMPARE(table.lastFile(), -1);
        QVERIFY(!table.containsPath("/m/a"));
    }

    void modelShowsListedTag()
    {
        FileTable table;
        FileListModel model(&table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        const QStringList headers{"Filename", "Artist", "Album", "Title", "Track", "Genre", "Year"};
        QCOMPARE(model.columnCount(), headers.size());
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));

        // The leading spaces in "  Song One.mp3" are not shown: the Filename column shows "Song
        // One.mp3".
        table.appendFile("/music/x/  Song One.mp3", {"Ar", "Al", "Ti", "7", "Pop", "1990"});
        table.appendFiles({{"/m/b.mp3", {}}, {"/m/c.mp3", tagOf("c")}});
        QCOMPARE(model.rowCount(), 3);
        const QStringList shown{"Song One.mp3", "Ar", "Al", "Ti", "7", "Pop", "1990"};
        for (int c = 0; c < shown.size(); ++c)
            QCOMPARE(model.index(0, c).data().toString(), shown.at(c));
        QCOMPARE(model.index(0, 0).data(FileListModel::RowIdRole).toULongLong(), table.row(0).id);

        table.setCurrentTag(0, tagOf("refined"));
        // The model shows the listed tag, so the title stays "Ti" after the current tag is
        // refined.
        QCOMPARE(model.index(0, 3).data().toString(), QString("Ti"));

        table.removeFile(1);
        QCOMPARE(model.rowCount(), 2);
        // Removing row 1 moves c.mp3 up to row 1 in the model.
        QCOMPARE(model.index(1, 0).data().toString(), QString("c.mp3"));
        table.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFileTable)
#include "test_file_table.moc"
