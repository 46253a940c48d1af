#pragma once

#include <QString>

// The message boxes the wizard shows: an information box with OK, and a
// question with Yes and No. A box given no title carries the program's title.
class MessageBoxes
{
public:
    enum class Answer { Yes, No };

    virtual ~MessageBoxes() = default;

    virtual void information(const QString &text, const QString &title = {}) = 0;
    virtual Answer question(const QString &text, const QString &title = {}) = 0;

    static QString titleOrDefault(const QString &title)
    {
        return title.isEmpty() ? QStringLiteral("Vodovev") : title;
    }
};
