/*
 * Lets the user or the program collapse one of two panes and bring it back at its former size.
 * Until the splitter is visible and has a size, a request is parked in m_pending: -1 means nothing
 * waits, 0 means closed, and a positive number is the pane size to apply. Show and resize events
 * apply it later. m_openSize remembers the size to reopen with and must not be overwritten with 0.
 */
#include "TCollapsibleSplitter.h"

#include "TCollapsibleSplitterHandle.h"

// Any index other than 0 becomes 1, so 1 - m_paneIndex is the other pane.
TCollapsibleSplitter::TCollapsibleSplitter(Qt::Orientation orientation, int paneIndex, QWidget* parent)
    : QSplitter(orientation, parent), m_paneIndex(paneIndex == 0 ? 0 : 1) {
    setChildrenCollapsible(false);
    setHandleWidth(8);
    // A drag to nothing leaves m_openSize at the last size seen before the pane closed.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (!IsClosed())
            m_openSize = sizes().value(m_paneIndex);
        Q_EMIT Moved();
    });
}

QSplitterHandle* TCollapsibleSplitter::createHandle() {
    auto* handle = new TCollapsibleSplitterHandle(orientation(), this);
    // Moved is emitted here because setSizes, which the toggle uses, does not emit splitterMoved.
    connect(handle, &TCollapsibleSplitterHandle::ToggleRequested, this, [this] {
        ToggleSplitter();
        Q_EMIT Moved();
    });
    return handle;
}

bool TCollapsibleSplitter::IsLaidOut() const {
    return isVisible() && (orientation() == Qt::Horizontal ? width() : height()) > 0;
}

bool TCollapsibleSplitter::IsClosed() const {
    if (count() < 2)
        return false;
    // A waiting request outranks the real sizes, so callers see the state they asked for before it
    // is applied.
    if (m_pending >= 0)
        return m_pending == 0;
    if (!IsLaidOut())
        return false;
    return sizes().value(m_paneIndex) == 0;
}

void TCollapsibleSplitter::CloseSplitter() {
    if (count() < 2)
        return;
    // The constructor forbids collapsing; without this setSizes would hold the pane at its minimum
    // size.
    setCollapsible(m_paneIndex, true);
    if (!IsLaidOut()) {
        // Closed once the splitter has a size; the size waiting till then is the one to open with.
        if (m_pending > 0)
            m_openSize = m_pending;
        m_pending = 0;
        return;
    }
    if (IsClosed())
        return;
    m_openSize = sizes().value(m_paneIndex);
    CollapsePane();
}

// Gives the pane's space to its neighbour: 600 and 200 become 800 and 0 when the pane is at index
// 1. The handle is repainted because its arrow depends on the closed state.
void TCollapsibleSplitter::CollapsePane() {
    QList<int> s = sizes();
    const int total = s.value(0) + s.value(1);
    s[m_paneIndex] = 0;
    s[1 - m_paneIndex] = total;
    setSizes(s);
    if (handle(1))
        handle(1)->update();
}

void TCollapsibleSplitter::OpenSplitter() {
    if (count() < 2)
        return;
    SetPaneSize(m_openSize > 0 ? m_openSize : 200);
}

void TCollapsibleSplitter::ToggleSplitter() {
    if (IsClosed())
        OpenSplitter();
    else
        CloseSplitter();
}

int TCollapsibleSplitter::PaneSize() const {
    if (m_pending > 0)
        return m_pending;
    if (IsClosed())
        return m_openSize;
    if (!IsLaidOut())
        return m_openSize;
    return sizes().value(m_paneIndex);
}

void TCollapsibleSplitter::SetPaneSize(int size) {
    if (count() < 2)
        return;
    // At least 1, since 0 would mean closed.
    size = std::max(1, size);
    m_openSize = size;
    setCollapsible(m_paneIndex, true);
    if (!IsLaidOut()) {
        // Applied once the splitter has its own size; until then the pane stays as it is.
        m_pending = size;
        QWidget* pane = widget(m_paneIndex);
        if (orientation() == Qt::Horizontal)
            pane->resize(size, pane->height());
        else
            pane->resize(pane->width(), size);
        return;
    }
    m_pending = -1;
    QList<int> s = sizes();
    const int total = s.value(0) + s.value(1);
    // One pixel is left to the other pane: 500 asked of a total of 300 gives 299 and 1, before
    // QSplitter applies its own limits.
    s[m_paneIndex] = std::min(size, std::max(0, total - 1));
    s[1 - m_paneIndex] = total - s[m_paneIndex];
    setSizes(s);
    if (handle(1))
        handle(1)->update();
}

void TCollapsibleSplitter::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    ApplyPending();
}

void TCollapsibleSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    ApplyPending();
}

void TCollapsibleSplitter::ApplyPending() {
    // A size or closed state set while hidden waits until the splitter has a size of its own.
    if (m_pending < 0 || !IsLaidOut() || count() < 2)
        return;
    // Cleared before applying, because IsClosed and PaneSize answer from m_pending while it is
    // set.
    const int pending = m_pending;
    m_pending = -1;
    if (pending == 0) {
        setCollapsible(m_paneIndex, true);
        CollapsePane();
    } else {
        SetPaneSize(pending);
    }
}
