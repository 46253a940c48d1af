#pragma once

#include "platform/HelpViewer.h"

#include <QList>

// A HelpViewer for tests: records the topics asked for and whether it was told
// to quit.
class RecordingHelpViewer : public HelpViewer
{
public:
    void showTopic(int contextNumber) override { topics.append(contextNumber); }
    void quit() override { ++quitCalls; }
    void followPage(int contextNumber) override { followed.append(contextNumber); }

    QList<int> topics;
    QList<int> followed;
    int quitCalls = 0;
};
