/*
 * Edits ServiceSettings in a form: showSettings copies the values in, values reads them back, and
 * accept lets the dialog close only when the intervals text parses. The spin boxes' ranges hold
 * the numbers within their limits, so only the intervals text can hold an error; its message is
 * shown in the red problem label under the form, and the dialog stays open.
 */
#include "ui/SettingsDialog.h"

#include "ui/WizardLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The spin box clamps any value typed or set to minimum through maximum, and shows the suffix
// after the number.
QSpinBox *spinBox(QWidget *parent, int minimum, int maximum, const QString &suffix)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setSuffix(suffix);
    return box;
}

} // namespace

// A script may run for 1 to 3600 seconds and a transfer for 1 to 600, and the largest answer is 1
// to 1024 MB.
SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , acoustIdKey(new QLineEdit(this))
    , scriptTimeLimit(spinBox(this, 1, 3600, QStringLiteral(" s")))
    , transferTimeout(spinBox(this, 1, 600, QStringLiteral(" s")))
    , maxResponse(spinBox(this, 1, 1024, QStringLiteral(" MB")))
    , coverSize(new QComboBox(this))
    , intervals(new QPlainTextEdit(this))
    , problem(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Settings"));
    // The key is shown only while it is being typed.
    acoustIdKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    acoustIdKey->setPlaceholderText(QStringLiteral("from acoustid.org/new-application"));
    // Each cover size shows as text but keeps its own value as item data, which showSettings looks
    // up and values returns; "original" shows as Original size, any other value as that value
    // followed by pixels.
    for (const QString &size : ServiceSettings::coverSizes)
        coverSize->addItem(size == QLatin1String("original") ? QStringLiteral("Original size")
                                                             : size + QStringLiteral(" pixels"),
                           size);
    intervals->setTabChangesFocus(true);
    intervals->setToolTip(QStringLiteral("One host a line: host = milliseconds"));
    problem->setWordWrap(true);
    WizardLook::setTextColour(problem, WizardLook::errorRed);
    problem->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("AcoustID &application key:"), acoustIdKey);
    form->addRow(QStringLiteral("&Time limit of one script:"), scriptTimeLimit);
    form->addRow(QStringLiteral("Time limit of one t&ransfer:"), transferTimeout);
    form->addRow(QStringLiteral("&Largest web answer:"), maxResponse);
    form->addRow(QStringLiteral("Album art si&ze:"), coverSize);
    form->addRow(QStringLiteral("Least time between requests\nto one host (&ms):"), intervals);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
}

void SettingsDialog::showSettings(const ServiceSettings &settings)
{
    acoustIdKey->setText(settings.acoustIdKey);
    scriptTimeLimit->setValue(settings.scriptTimeLimitSeconds);
    transferTimeout->setValue(settings.transferTimeoutSeconds);
    maxResponse->setValue(settings.maxResponseMB);
    // findData gives -1 for a size not in the list, which max turns into the first entry.
    coverSize->setCurrentIndex(std::max(0, coverSize->findData(settings.coverSize)));
    intervals->setPlainText(ServiceSettings::intervalsText(settings.minimumIntervals));
}

ServiceSettings SettingsDialog::values() const
{
    ServiceSettings settings;
    settings.acoustIdKey = acoustIdKey->text().trimmed();
    settings.scriptTimeLimitSeconds = scriptTimeLimit->value();
    settings.transferTimeoutSeconds = transferTimeout->value();
    settings.maxResponseMB = maxResponse->value();
    settings.coverSize = coverSize->currentData().toString();
    // No error is asked for here; accept is where a bad intervals text keeps the dialog open.
    settings.minimumIntervals = ServiceSettings::parseIntervals(intervals->toPlainText(), nullptr);
    return settings;
}

void SettingsDialog::accept()
{
    QString error;
    // Only the error is used here, as values parses the text again. An empty error hides the label
    // and lets the dialog close.
    ServiceSettings::parseIntervals(intervals->toPlainText(), &error);
    problem->setText(error);
    problem->setVisible(!error.isEmpty());
    if (error.isEmpty())
        QDialog::accept();
}
