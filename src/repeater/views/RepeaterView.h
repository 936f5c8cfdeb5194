#pragma once

#include <QString>
#include <QWidget>

class QFormLayout;
class RepeaterLink;

// A settings view of the repeater personality, shown in a child window of the main frame. A view edits the
// repeater configuration through RepeaterData only, and writes nothing but the keys of what the user changed:
// a value it shows and the user leaves alone is kept as the configuration holds it, however the view shows
// it. The main frame saves the file.
class RepeaterView : public QWidget {
    Q_OBJECT
public:
    RepeaterView(int viewType, QWidget* parent = nullptr);
    ~RepeaterView() override;

    int ViewType() const { return m_nViewType; }
    // The caption of the view's child window.
    virtual QString Caption() const = 0;
    // store: writes the controls into the configuration; else reloads them from it. False when what the
    // controls hold cannot be stored: the view has told the user, and error holds that message (empty when
    // the view had nothing to say).
    virtual bool Exchange(bool store, QString* error);
    // The view's window was opened and shown.
    virtual void Opened() {}
    // The main frame brought the view's window forward again.
    virtual void Refresh() {}
    // The view's window became the active one (also by a click of the user): a view that shows what other
    // windows change shows it again.
    virtual void Activated() {}

protected:
    // A form of caption and field rows in the view's top left corner, the rows as high as their fields and
    // the captions right next to them, however large the window.
    QFormLayout* TopLeftForm();
    // Finishes the edits the user is still making in the view's boxes (UserEdit): a store was asked for, or
    // the window is closing.
    void FinishEdits();

private:
    int m_nViewType;
};
