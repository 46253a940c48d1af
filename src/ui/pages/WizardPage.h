#pragma once

#include <QFrame>

class QLabel;

// What every page frame shares: a white frame without border, the navy band
// down the left side with the step title on it, and the description text at
// the top right. Pages are placed by the window; a page not shown is parked
// far to the left and disabled.
class WizardPage : public QFrame
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;             // empty: no title label
        QString description;
        QRect descriptionTwips;    // place and size of the description
    };

    WizardPage(int widthTwips, const Texts &texts, QWidget *parent = nullptr);

    QWidget *band = nullptr;          // the navy band (a sp(n) shape)
    QLabel *title = nullptr;          // the step title on the band
    QLabel *description = nullptr;    // the description at the top right

    static constexpr int heightTwips = 5505;
};
