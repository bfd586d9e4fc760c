#pragma once
#include "platform/PlatformLayer.h"

#include <QSplitter>

class QToolButton;

// A splitter of two panes whose handle carries a small button that folds one pane away and
// brings it back (the user may also drag the handle). A folded pane keeps its widgets; the size
// it had comes back with it.
class TButtonSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit TButtonSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Makes pane `side` (0 or 1) the one the button folds; the button reads shownText while the
    // pane is there and hiddenText while it is folded. Call after both panes were added.
    QToolButton *SetFoldable(int side, const QString &shownText, const QString &hiddenText, const char *buttonName);
    QToolButton *Button() const { return fButton; }

    bool PaneShown() const;
    void SetPaneShown(bool shown);
    // The pane's size while shown (the size it comes back with while folded).
    int PaneSize() const;
    void SetPaneSize(int size);

signals:
    void PaneToggled(bool shown);

protected:
    QSplitterHandle *createHandle() override;

private:
    void sync();

    QToolButton *fButton = nullptr;
    int fSide = 0;
    int fSaved = 0;
    bool fShown = true;
    QString fShownText, fHiddenText;
};
