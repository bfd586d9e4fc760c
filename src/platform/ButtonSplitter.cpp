/*
 * Builds a two-pane splitter whose handle carries a tool button that folds one pane to zero size
 * and brings it back. Every handle the splitter creates is a TButtonHandle, which keeps its button
 * centred on each resize; SetFoldable places the button on handle 1, the one between the two
 * panes. SetPaneShown writes the new sizes and then calls sync, which also runs after every drag.
 * sync works out fShown from the pane's actual size, updates the button text and emits PaneToggled
 * only when the state changes. fSaved holds the pane's size while it is folded.
 */
#include "platform/ButtonSplitter.h"

#include <QResizeEvent>
#include <QSplitterHandle>
#include <QToolButton>

namespace {

// A handle that keeps its button in the middle.
class TButtonHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;
    QToolButton *Button = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QSplitterHandle::resizeEvent(event);
        if (!Button)
            return;
        // A horizontal splitter's handle is an upright strip, so the button spans its width and is
        // 40 high at the middle; a 300-high handle puts the button at y 130.
        if (orientation() == Qt::Horizontal)
            Button->setGeometry(0, (height() - 40) / 2, width(), 40);
        else
            Button->setGeometry((width() - 40) / 2, 0, 40, height());
    }
};

} // namespace

TButtonSplitter::TButtonSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent)
{
    setHandleWidth(12);
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] { sync(); });
}

QSplitterHandle *TButtonSplitter::createHandle()
{
    return new TButtonHandle(orientation(), this);
}

QToolButton *TButtonSplitter::SetFoldable(int side, const QString &shownText, const QString &hiddenText,
                                          const char *buttonName)
{
    // Any side other than 0 counts as 1, so fSide and 1 - fSide always index the two panes.
    fSide = side == 0 ? 0 : 1;
    fShownText = shownText;
    fHiddenText = hiddenText;
    setCollapsible(fSide, true);
    auto *handle = static_cast<TButtonHandle *>(this->handle(1));
    fButton = new QToolButton(handle);
    fButton->setObjectName(QLatin1String(buttonName));
    fButton->setFocusPolicy(Qt::NoFocus);
    fButton->setText(shownText);
    handle->Button = fButton;
    connect(fButton, &QToolButton::clicked, this, [this] { SetPaneShown(!PaneShown()); });
    return fButton;
}

bool TButtonSplitter::PaneShown() const
{
    return fShown;
}

int TButtonSplitter::PaneSize() const
{
    return fShown ? sizes().value(fSide) : fSaved;
}

void TButtonSplitter::SetPaneSize(int size)
{
    if (!fShown) {
        fSaved = size;
        return;
    }
    QList<int> s = sizes();
    if (s.size() < 2)
        return;
    const int total = s[0] + s[1];
    s[fSide] = qBound(0, size, total);
    s[1 - fSide] = total - s[fSide];
    setSizes(s);
}

void TButtonSplitter::SetPaneShown(bool shown)
{
    if (shown == fShown)
        return;
    QList<int> s = sizes();
    if (s.size() < 2)
        return;
    const int total = s[0] + s[1];
    if (!shown) {
        fSaved = s[fSide];
        s[fSide] = 0;
    } else {
        // With no saved size the pane comes back at a third of the total; a saved size larger than
        // the total is capped to the total.
        s[fSide] = fSaved > 0 ? qMin(fSaved, total) : total / 3;
    }
    s[1 - fSide] = total - s[fSide];
    setSizes(s);
    sync();
}

void TButtonSplitter::sync()
{
    const bool shown = sizes().value(fSide) > 0;
    if (fButton)
        fButton->setText(shown ? fShownText : fHiddenText);
    if (shown == fShown)
        return;
    fShown = shown;
    emit PaneToggled(shown);
}
