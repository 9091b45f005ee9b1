#pragma once

// A model of a view's chain (the data's model or a proxy of ours) that can tell whether it is
// changing its rows now: what a view does meanwhile (a selection model moving its current index
// off a removed row) follows from the change and is no choice of the user's.
class TGridChangeState {
public:
    virtual ~TGridChangeState() = default;
    virtual bool Changing() const = 0;
};

// Counts work under way in counter for as long as it lives (a model of ours is Changing() while
// its counter is above 0).
class TGridChangeCount {
public:
    explicit TGridChangeCount(int& counter) : m_counter(counter) { ++m_counter; }
    ~TGridChangeCount() { --m_counter; }
    TGridChangeCount(const TGridChangeCount&) = delete;
    TGridChangeCount& operator=(const TGridChangeCount&) = delete;

private:
    int& m_counter;
};

class QAbstractItemModel;
// Whether model or any model below it in its proxy chain is changing its rows now.
bool GridChainChanging(const QAbstractItemModel* model);
