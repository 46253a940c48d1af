/*
 * Checks, without any widgets, how MassTagging picks the confirmation page's selected rows, fills
 * its six edit boxes from a FileTable and stores one edited field into the selected rows. It also
 * checks how LinkFolderText turns a path template into the folder shown as a link, and how
 * LinkFolderToOpen turns that link into the folder it opens. Each data-driven slot pairs a _data
 * table of inputs and expected outputs with a slot that fetches one row and compares.
 */
#include "apply/LinkFolder.h"
#include "apply/MassTagging.h"
#include "filetable/FileTable.h"

#include <QDir>
#include <QTest>

// The widget-free rules of the confirmation page and the folder link.
class TestApplyLogic : public QObject
{
    Q_OBJECT
private slots:
    void selectedItemsAreSortedOrZero_data();
    void selectedItemsAreSortedOrZero();
    void boxTextsShowCommonValuesOnly();
    void editStoresOneFieldForEverySelectedFile();
    void linkFolderText_data();
    void linkFolderText();
    void linkFolderToOpen_data();
    void linkFolderToOpen();
};

// An empty selection yields the single item 0; any other selection comes back in ascending order,
// so picking {5, 1, 3} gives {1, 3, 5}.
void TestApplyLogic::selectedItemsAreSortedOrZero_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << QList<int>{} << QList<int>{0};
    QTest::newRow("one") << QList<int>{3} << QList<int>{3};
    QTest::newRow("in selection order") << QList<int>{5, 1, 3} << QList<int>{1, 3, 5};
}

void TestApplyLogic::selectedItemsAreSortedOrZero()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, expected);
    QCOMPARE(MassTagging::SelectedConfirmItems(selected), expected);
}

void TestApplyLogic::boxTextsShowCommonValuesOnly()
{
    FileTable table;
    // Row 1 differs from the others in the album's letter case and in an empty year, while rows 0
    // and 2 differ only in title, so each pairing below mixes shared and differing fields
    // differently.
    const QList<TagFields> tags{
        {"Same", "Album", "One", "1", "Rock", "1999"},
        {"Same", "album", "Two", "1", "Rock", ""},
        {"Same", "Album", "Three", "1", "Rock", "1999"},
    };
    for (int i = 0; i < tags.size(); ++i) {
        table.appendFile(QStringLiteral("/m/%1.mp3").arg(i), {});
        table.setNewTag(i, tags.at(i));
    }
    // The text a box shows where the selected files disagree; pinning it here keeps the
    // expectations below readable.
    const QString multiple = MassTagging::MultipleValues;
    QCOMPARE(multiple, QStringLiteral("(multiple values)"));

    using Texts = std::array<QString, 6>;
    // A single selected row shows its own values as they are, the empty year included.
    QCOMPARE(MassTagging::BoxTexts(table, {1}), (Texts{"Same", "album", "Two", "1", "Rock", ""}));
    // Letter case counts; an empty value differs from a filled one.
    QCOMPARE(MassTagging::BoxTexts(table, {0, 1, 2}),
             (Texts{"Same", multiple, multiple, "1", "Rock", multiple}));
    // Rows 0 and 2 agree on everything but the title, so only that box shows the placeholder.
    QCOMPARE(MassTagging::BoxTexts(table, {0, 2}), (Texts{"Same", "Album", multiple, "1", "Rock", "1999"}));
    // No selection gives six empty texts, not the placeholder.
    QCOMPARE(MassTagging::BoxTexts(table, {}), Texts{});
}

void TestApplyLogic::editStoresOneFieldForEverySelectedFile()
{
    FileTable table;
    for (int i = 0; i < 3; ++i) {
        table.appendFile(QStringLiteral("/m/%1.mp3").arg(i), {});
        table.setNewTag(i, {"A", "B", QStringLiteral("T%1").arg(i), "1", "G", "2000"});
    }
    // The stored text begins with the placeholder yet is written exactly as given; row 1 is not
    // selected and keeps T1, and the stored rows keep their other fields.
    MassTagging::StoreField(table, {0, 2}, TagFields::Title, QStringLiteral("(multiple values)x"));
    QCOMPARE(table.row(0).newTag, (TagFields{"A", "B", "(multiple values)x", "1", "G", "2000"}));
    QCOMPARE(table.row(1).newTag.title, QStringLiteral("T1"));
    QCOMPARE(table.row(2).newTag.title, QStringLiteral("(multiple values)x"));
    QCOMPARE(table.row(2).newTag.artist, QStringLiteral("A"));
}

void TestApplyLogic::linkFolderText_data()
{
    // The link is the template up to and including the slash before the first component that holds
    // a percent sign; without a closing slash the last component is dropped too, so /srv/Tagged
    // gives /srv/.
    QTest::addColumn<QString>("pathTemplate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << "~/Music/%artist%/%album%/" << "~/Music/";
    QTest::newRow("no placeholder") << "/srv/Tagged/" << "/srv/Tagged/";
    QTest::newRow("no closing slash") << "/srv/Tagged" << "/srv/";
    QTest::newRow("placeholder before any slash") << "%artist%/%album%/" << "";
    QTest::newRow("percent inside a name") << "/srv/50%off/%artist%/" << "/srv/";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("relative") << "Sorted/%artist%/" << "Sorted/";
}

void TestApplyLogic::linkFolderText()
{
    QFETCH(QString, pathTemplate);
    QFETCH(QString, expected);
    QCOMPARE(LinkFolderText(pathTemplate), expected);
}

// A leading ~ becomes the home folder, and a relative link is resolved against the files' folder
// with .. collapsed: Sorted/../Done/ under /data/in/ gives /data/in/Done/.
void TestApplyLogic::linkFolderToOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home") << "~/Music/" << QDir::homePath() + "/Music/";
    QTest::newRow("absolute") << "/srv/Tagged/" << "/srv/Tagged/";
    QTest::newRow("relative to the files' folder") << "Sorted/../Done/" << "/data/in/Done/";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("empty") << "" << "";
}

void TestApplyLogic::linkFolderToOpen()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(LinkFolderToOpen(link, QStringLiteral("/data/in/")), expected);
}

QTEST_GUILESS_MAIN(TestApplyLogic)
#include "test_apply_logic.moc"
