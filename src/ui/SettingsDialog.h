#pragma once

#include "app/ServiceSettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

// "Settings...", opened from page 2: the web-service settings a user may
// want to change without editing the settings file. OK keeps them only when
// every field holds a value that can be used; what is wrong is said in the
// dialog itself.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent = nullptr);

    void showSettings(const ServiceSettings &settings);
    ServiceSettings values() const;

    void accept() override;

    QLineEdit *acoustIdKey = nullptr;
    QSpinBox *scriptTimeLimit = nullptr;
    QSpinBox *transferTimeout = nullptr;
    QSpinBox *maxResponse = nullptr;
    QComboBox *coverSize = nullptr;
    QPlainTextEdit *intervals = nullptr;
    QLabel *problem = nullptr;
};
