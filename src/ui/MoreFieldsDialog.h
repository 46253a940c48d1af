#pragma once

#include <QDialog>

class MoreFieldsList;
class QPushButton;

// The window the "More Fields..." button of pages 3 and 4 opens: the list of
// the fields beyond the six, beside the page (it does not block it), so the
// user can go on choosing files while it shows their fields.
class MoreFieldsDialog : public QDialog
{
    Q_OBJECT
public:
    MoreFieldsDialog(bool withUseCurrent, QWidget *page);

    MoreFieldsList *list() const { return m_list; }

    // The page's button that opens the window.
    static QPushButton *openButton(QWidget *page, MoreFieldsDialog *dialog, const QRect &twips);

private:
    MoreFieldsList *m_list;
};
