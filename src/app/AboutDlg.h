#pragma once

#include <QDialog>

// The About box: program version and the company line of the customer variant.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The company line for the marker files of the program folder.
    static QString CompanyText();
};
