#pragma once

// The real wizard window (see tests/ui/WizardFixture.h) with the behaviour of
// pages 4 to 6, and helpers that leave the file table the way a lookup does.

#include "ui/WizardFixture.h"

#include "ApplyTestFiles.h"

#include "ui/ClickableLabel.h"
#include "ui/ConfirmPageController.h"
#include "ui/FinishPageController.h"
#include "ui/NewTagBox.h"
#include "ui/ReviewStepActions.h"
#include "ui/pages/ConfirmPage.h"
#include "ui/pages/FinishPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

struct ReviewFixture : WizardFixture
{
    ReviewFixture()
    {
        review = std::make_unique<ReviewStepActions>(*window, &actions);
        window->setStepActions(review.get());
        window->templatesPage->txtPath->setText(dir.filePath("music") + "/%artist%/%album%/");
    }

    // Adds MP3 files through page 1 and gives the listed ones new tags, as
    // a lookup does. An empty tag leaves the file unchanged.
    void addLookedUp(const QList<TagFields> &newTags)
    {
        QStringList paths;
        for (int i = 0; i < newTags.size(); ++i)
            paths.append(makeMp3(QStringLiteral("in/song %1.mp3").arg(i),
                                 {"Old", "Listed", QStringLiteral("Song %1").arg(i), "1", "Pop", "1990"}));
        QVERIFY(addFiles(paths));
        FileTable &table = window->fileTable();
        QCOMPARE(table.count(), int(newTags.size()));
        for (int i = 0; i < newTags.size(); ++i) {
            if (newTags.at(i).isEmpty())
                continue;
            table.setNewTag(i, newTags.at(i));
            table.setChanged(i, true);
        }
    }

    QTreeWidget *list() const { return window->confirmPage->lvConfirm; }
    QLineEdit *box(int field) const { return window->confirmPage->txtNewTag[field + 6]; }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (int field = 1; field <= 6; ++field)
            texts.append(box(field)->text());
        return texts;
    }

    void clickRow(int rowNumber, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem *item = list()->topLevelItem(rowNumber - 1);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, modifiers,
                          list()->visualItemRect(item).center());
    }

    std::unique_ptr<ReviewStepActions> review;
};
