/*
 * Stacks a caption strip, a tab row and a page area in one widget and keeps them in step. The tab
 * bar decides which tab is active: code and badges set its index, and its currentChanged switches
 * the page. This rests on m_tabs and the bar sharing one order. Changes of looks pass one gate
 * that applies them at once or at the outermost EndUpdate. A filter on the application watches for
 * the window's title and for Alt on its own, which brings up the first level of badges; choosing a
 * tab there leads to the second.
 */
#include "TRibbon.h"

#include "TRibbonApplicationButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonKeyTips.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonTab.h"
#include "TRibbonTabBar.h"
#include "uRibbonPaint.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString fileCaption() {
    return TRibbon::tr("File", "cSRibbonFile");
}

// Where a button's badge sits: under a large button's caption; on a small one's picture, clear of
// the captions of the buttons above and below.
QPoint BadgeAnchor(const TRibbonButton* button) {
    // Measured from the button's top left. A small button's picture is taken to fill a square as
    // high as the button: at a height of 22 the badge goes to (13, 11).
    return button->ButtonSize() == TRibbonButton::Large
               ? QPoint(button->width() / 2, button->height())
               : QPoint(button->height() / 2 + 2, button->height() / 2);
}

// What typing a button's badge does: a drop-down that is all menu opens it; any other button runs
// its command.
std::function<void()> BadgeActivation(TRibbonButton* button) {
    // The button may be deleted or disabled while its badge is up, so both are checked when the
    // key is typed, not when the badge is made.
    QPointer<TRibbonButton> target(button);
    return [target] {
        if (!target || !target->isEnabled())
            return;
        if (target->menu() && !target->IsSplit())
            target->showMenu();
        else
            target->click();
    };
}

} // namespace

TRibbon::TRibbon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ribbon"));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* layout = new QVBoxLayout(this);
    // The bottom pixel stays free of children so that the line paintEvent draws there is not
    // covered.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);

    // Caption strip: quick-access toolbar at the start, the caption centred.
    m_captionStrip = new QWidget(this);
    m_captionStrip->setObjectName(QStringLiteral("RibbonCaption"));
    auto* strip = new QHBoxLayout(m_captionStrip);
    strip->setContentsMargins(4, 2, 4, 2);
    strip->setSpacing(0);
    m_quickAccess = new TRibbonQuickAccessToolbar(m_captionStrip);
    strip->addWidget(m_quickAccess);
    m_captionLabel = new QLabel(m_captionStrip);
    m_captionLabel->setObjectName(QStringLiteral("RibbonCaptionText"));
    m_captionLabel->setAlignment(Qt::AlignCenter);
    // Plain text shows markup in a document's name as typed. The Ignored width below lets a long
    // caption be clipped instead of forcing the window wider.
    m_captionLabel->setTextFormat(Qt::PlainText);
    m_captionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    strip->addWidget(m_captionLabel, 1);
    // As wide as the toolbar, so that the caption stands in the middle of the window.
    auto* balance = new QWidget(m_captionStrip);
    balance->setObjectName(QStringLiteral("RibbonCaptionBalance"));
    strip->addWidget(balance);
    // The filter copies each new toolbar width to the balance widget, which is 0 wide until the
    // first resize.
    m_quickAccess->installEventFilter(this);
    balance->setFixedWidth(0);
    layout->addWidget(m_captionStrip);

    // Tab row.
    auto* tabRow = new QWidget(this);
    tabRow->setObjectName(QStringLiteral("RibbonTabRow"));
    auto* row = new QHBoxLayout(tabRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_applicationButton = new TRibbonApplicationButton(tabRow);
    m_applicationButton->setText(fileCaption());
    row->addWidget(m_applicationButton, 0, Qt::AlignBottom);
    m_tabBar = new TRibbonTabBar(tabRow);
    row->addWidget(m_tabBar, 0, Qt::AlignBottom);
    row->addStretch(1);
    layout->addWidget(tabRow);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("RibbonPages"));
    m_pages->setAutoFillBackground(true);
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_pages);

    m_keyTips = new TRibbonKeyTips(this);

    // Clicks, keys and SetActiveTab all end up here. An index of -1, when the bar has no current
    // tab, leaves the page as it is, yet the signal still goes out.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_tabs.size())
            m_pages->setCurrentWidget(m_tabs[index]);
        Q_EMIT ActiveTabChanged();
    });
    connect(m_applicationButton, &QAbstractButton::clicked, this, &TRibbon::OpenBackstage);

    // Set on the application because key events go to whichever child has the focus. The filter
    // uses the caption strip, the toolbar and the key tips, so it is installed after they exist.
    qApp->installEventFilter(this);
    ApplyLooks();
    UpdateCaption();
}

TRibbon::~TRibbon() {
    qApp->removeEventFilter(this);
}

TRibbonTab* TRibbon::AddTab(const QString& name, const QString& caption) {
    auto* tab = new TRibbonTab(name, caption, m_pages);
    // The tab must be in m_tabs and m_pages before the bar learns of it: adding the first tab
    // makes the bar emit currentChanged at once, and the handler looks up m_tabs[0].
    m_tabs.append(tab);
    m_pages->addWidget(tab);
    m_tabBar->addTab(caption);
    connect(tab, &TRibbonTab::CaptionChanged, this, &TRibbon::SyncTabBar);
    m_pages->setFixedHeight(PanelHeight());
    return tab;
}

void TRibbon::SyncTabBar() {
    // Index i means the same tab in the bar and in m_tabs, so all captions can be copied without
    // knowing which one changed.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabBar->setTabText(i, m_tabs[i]->Caption());
}

int TRibbon::PanelHeight() const {
    // A large button, the group caption and the margins; all tabs are as high as the highest.
    int height = 0;
    for (TRibbonTab* tab : m_tabs)
        height = std::max(height, tab->sizeHint().height());
    const QFontMetrics fm(font());
    // With a font 16 high, large is 3 + 32 + 4 + 32 + 3 = 74 and the least height 1 + 3 + 74 + 16
    // + 5 + 1 = 100. A ribbon without tabs, or with low ones only, keeps that height.
    const int large = 3 + 32 + 4 + 2 * fm.height() + 3;
    return std::max(height, 1 + 3 + large + fm.height() + 5 + 1);
}

TRibbonTab* TRibbon::FindTab(const QString& name) const {
    for (TRibbonTab* tab : m_tabs) {
        if (tab->objectName() == name)
            return tab;
    }
    return nullptr;
}

TRibbonTab* TRibbon::ActiveTab() const {
    const int index = m_tabBar->currentIndex();
    return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr;
}

void TRibbon::SetActiveTab(TRibbonTab* tab) {
    // A null tab or one that is not in m_tabs gives -1 and changes nothing.
    const int index = int(m_tabs.indexOf(tab));
    if (index >= 0)
        m_tabBar->setCurrentIndex(index);
}

void TRibbon::SetApplicationMenu(TRibbonBackstageView* backstage) {
    // Held in a QPointer: once the view is destroyed it reads as null and OpenBackstage does
    // nothing.
    m_backstage = backstage;
}

void TRibbon::OpenBackstage() {
    if (m_backstage)
        m_backstage->Popup();
}

void TRibbon::SetDocumentName(const QString& name) {
    m_documentName = name;
    UpdateCaption();
}

QString TRibbon::CaptionText() const {
    const QString caption = window() ? window()->windowTitle() : QString();
    if (m_documentName.isEmpty())
        return caption;
    return m_documentName + QStringLiteral(" - ") + caption;
}

// Must run whenever something CaptionText reads has changed: the document's name, the window's
// title (seen in eventFilter) or the parent (seen in changeEvent), which can mean another window.
void TRibbon::UpdateCaption() {
    m_captionLabel->setText(CaptionText());
}

void TRibbon::SetStyle(TRibbonStyle style) {
    if (m_style == style)
        return;
    m_style = style;
    LooksChangedInternally();
}

void TRibbon::SetColorSchemeName(const QString& name) {
    if (m_colorSchemeName == name)
        return;
    m_colorSchemeName = name;
    LooksChangedInternally();
}

void TRibbon::SetColorSchemeAccent(int accent) {
    if (m_accent == accent)
        return;
    m_accent = accent;
    LooksChangedInternally();
}

void TRibbon::BeginUpdate() {
    ++m_updateCount;
}

void TRibbon::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored. With two nested pairs the count goes 1, 2, 1,
    // 0, and only the last step applies the looks, provided a setter changed something in between.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_looksPending)
        ApplyLooks();
}

void TRibbon::LooksChangedInternally() {
    if (m_updateCount > 0) {
        m_looksPending = true;
        return;
    }
    ApplyLooks();
}

void TRibbon::ApplyLooks() {
    m_looksPending = false;
    m_scheme = TRibbonColorScheme::Make(m_colorSchemeName, m_accent);
    // Both palettes start from the application's palette, not from the ribbon's current one, so
    // one scheme's colours do not carry over into the next.
    const QPalette base = QApplication::palette();
    setPalette(m_scheme.BackgroundPalette(base));
    m_pages->setPalette(m_scheme.PanelPalette(base));
    ++m_looksChanges;
    update();
    // Emitted last, so that listeners find the new scheme, palettes and count in place.
    Q_EMIT LooksChanged();
}

void TRibbon::ShowKeyTips() {
    QList<TRibbonKeyTips::TTip> tips;
    QSet<QChar> used;
    // Taken before the tabs choose their letters, so a tab "Format" gets O.
    used.insert(QLatin1Char('F'));
    tips.append({QStringLiteral("F"), m_applicationButton,
                 QPoint(m_applicationButton->width() / 2, m_applicationButton->height()),
                 [this] { OpenBackstage(); }});
    // The quick-access commands by number in their order, as on every ribbon; a disabled one
    // keeps its number without a badge.
    int digit = 1;
    if (!m_quickAccess->isHidden()) {
        for (TRibbonButton* button : m_quickAccess->Buttons()) {
            if (digit > 9)
                break;
            if (button->isHidden())
                continue;
            // With three visible buttons, the second disabled, the badges are 1 and 3. Hidden
            // buttons use up no number.
            const QString key = QString::number(digit++);
            if (button->isEnabled())
                tips.append({key, button, BadgeAnchor(button), BadgeActivation(button)});
        }
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (!m_tabBar->isTabEnabled(i) || !m_tabBar->isTabVisible(i))
            continue;
        // The first letter of the caption that no other badge has; a digit when none is left.
        QString key;
        // Tabs "Home" and "Help", in that order, get H and E.
        for (QChar c : m_tabs[i]->Caption()) {
            const QChar upper = c.toUpper();
            if (upper.isLetter() && !used.contains(upper)) {
                key = upper;
                used.insert(upper);
                break;
            }
        }
        // Goes on from the quick-access numbers: after 1 to 3 the tab gets 4. Once 9 is used up,
        // the tab has no badge.
        if (key.isEmpty() && digit <= 9)
            key = QString::number(digit++);
        if (key.isEmpty())
            continue;
        const QRect r = m_tabBar->tabRect(i);
        TRibbonTab* tab = m_tabs[i];
        // The tab is made active first, so that its page is the current one when the badges of its
        // buttons are placed.
        tips.append({key, m_tabBar, QPoint(r.center().x(), r.bottom()), [this, tab] {
                         SetActiveTab(tab);
                         ShowTabKeyTips(tab);
                     }});
    }
    m_keyTips->ShowTips(tips);
}

void TRibbon::ShowTabKeyTips(TRibbonTab* tab) {
    if (!tab)
        return;
    // A button's key: the letter its caption marks with "&", else the first letter of its caption
    // that no other badge has, else a digit.
    QSet<QChar> used;
    int digit = 1;
    // "&Copy" takes C; "&Clear" after it finds C taken and falls to L. In "Save && Close" the
    // doubled sign marks nothing. An empty result means that neither a letter nor a digit was
    // left.
    const auto keyOf = [&used, &digit](const QString& caption) {
        QList<QChar> wanted;
        const int mark = caption.indexOf(QLatin1Char('&'));
        if (mark >= 0 && mark + 1 < caption.size() && caption[mark + 1] != QLatin1Char('&'))
            wanted.append(caption[mark + 1].toUpper());
        for (QChar c : caption)
            if (c.isLetter())
                wanted.append(c.toUpper());
        for (QChar c : std::as_const(wanted)) {
            if (c.isLetter() && !used.contains(c)) {
                used.insert(c);
                return QString(c);
            }
        }
        return digit <= 9 ? QString::number(digit++) : QString();
    };
    QList<TRibbonKeyTips::TTip> tips;
    const auto add = [&](TRibbonButton* button, const QString& caption) {
        // Tested before keyOf, which uses up a letter or digit. Unlike in the quick-access
        // toolbar, a disabled button holds no key here.
        if (!button || !button->isEnabled())
            return;
        const QString key = keyOf(caption);
        if (key.isEmpty())
            return;
        tips.append({key, button, BadgeAnchor(button), BadgeActivation(button)});
    };
    for (TRibbonGroup* group : tab->Groups()) {
        if (group->isHidden())
            continue;
        if (group->IsCollapsed()) {
            add(group->CollapsedButton(), group->Caption());
            continue;
        }
        for (TRibbonButton* button : group->Buttons()) {
            if (button->isHidden())
                continue;
            QAction* action = button->defaultAction();
            add(button, action ? action->text() : button->text());
        }
    }
    // The way back builds the first level anew, so it shows the state of the tabs and commands at
    // that moment.
    m_keyTips->ShowTips(tips, [this] { ShowKeyTips(); });
}

void TRibbon::HideKeyTips() {
    m_keyTips->HideTips();
}

// Only watches: every path returns false, so the events go on to their receivers. It sees the
// whole application's events, hence the tests of type and window before any key is looked at.
bool TRibbon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_quickAccess && event->type() == QEvent::Resize) {
        if (QWidget* balance = m_captionStrip->findChild<QWidget*>(QStringLiteral("RibbonCaptionBalance")))
            balance->setFixedWidth(m_quickAccess->width());
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowTitleChange && watched == window()) {
        UpdateCaption();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress &&
        type != QEvent::WindowDeactivate)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return false;
    // Keeps Alt with a click, or Alt+Tab away from the window, from ending in badges when Alt is
    // released.
    if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
        m_altArmed = false;
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return false;
    // Alt pressed and released on its own shows (or hides) the access keys.
    if (type == QEvent::KeyPress) {
        // Each press sets the flag anew: in Alt+S, Alt arms it and S disarms it. While badges are
        // showing Alt does not arm it, so the release does not call ShowKeyTips again.
        m_altArmed = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier &&
                     !m_keyTips->IsShowing();
        return false;
    }
    if (key->key() == Qt::Key_Alt && m_altArmed) {
        // Cleared before the badges are shown, because a release its receiver ignores is handed on
        // to the parents and passes this filter again for each.
        m_altArmed = false;
        if (isVisible() && window()->isActiveWindow())
            ShowKeyTips();
        return false;
    }
    return false;
}

void TRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(RibbonMix(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 18));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void TRibbon::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange)
        UpdateCaption();
    // The page area's height is fixed and would keep the old font's size; each pixel of font
    // height adds three to the least height.
    if (event->type() == QEvent::FontChange)
        m_pages->setFixedHeight(PanelHeight());
    if (event->type() == QEvent::LanguageChange)
        m_applicationButton->setText(fileCaption());
}
