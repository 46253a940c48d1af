#pragma once

// Shows the help topic of a context number (1020 for page 1, then every ten
// up to 1070 for page 6) and closes again when the program ends.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;

    virtual void showTopic(int contextNumber) = 0;
    virtual void quit() = 0;
    // The page changed: a help window that is open turns to that page's
    // topic, without taking the focus; a closed one stays closed.
    virtual void followPage(int contextNumber) = 0;
};
