#pragma once

#include <QWidget>

#include <array>

class QPushButton;
class StatusBox;

// The bar along the bottom edge: an etched line, the status box and the five
// navigation buttons (0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish).
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    enum Button { Help = 0, Cancel = 1, Back = 2, Next = 3, Finish = 4 };

    explicit NavigationBar(QWidget *parent = nullptr);

    std::array<QWidget *, 2> Line1{};
    std::array<QPushButton *, 5> cmdNav{};
    StatusBox *txtStatus = nullptr;

    static constexpr int heightTwips = 570;
};
