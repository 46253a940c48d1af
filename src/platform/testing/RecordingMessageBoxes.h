#pragma once

#include "platform/MessageBoxes.h"

#include <QList>
#include <QQueue>

// A MessageBoxes for tests: records every box shown and answers questions from
// a queue the test preloads (No once the queue is empty).
class RecordingMessageBoxes : public MessageBoxes
{
public:
    struct Box
    {
        enum class Kind { Information, Question } kind;
        QString text;
        QString title;
    };

    void information(const QString &text, const QString &title = {}) override
    {
        shown.append({Box::Kind::Information, text, titleOrDefault(title)});
    }

    Answer question(const QString &text, const QString &title = {}) override
    {
        shown.append({Box::Kind::Question, text, titleOrDefault(title)});
        return answers.isEmpty() ? Answer::No : answers.dequeue();
    }

    QList<Box> shown;
    QQueue<Answer> answers;
};
