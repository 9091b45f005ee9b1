#include "frmDBProperties.h"

#include "dmInternalData.h"
#include "uApplication.h"
#include "uCompactCollection.h"
#include "uFileUtils.h"
#include "uFormat.h"
#include "uMainActionImages.h"
#include "uZTStrings.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Lets a label break a long name after its folder separators as well as at blanks; the break
// marks are invisible.
const QChar kBreak(0x200B);

QString breakable(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        result.append(c);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            result.append(kBreak);
    }
    return result;
}

QString shown(const QLabel* label) {
    return label->text().remove(kBreak);
}

QString fileName() {
    return DM_InternalData ? DM_InternalData->DBFileName() : QString();
}

} // namespace

TDBPropertiesForm::TDBPropertiesForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("DBPropertiesForm"));
    resize(420, 279);
    btnCancel->hide();

    lgContainerGroup = new QGroupBox(lgContainer);
    lgContainerGroup->setObjectName(QStringLiteral("lgContainerGroup"));
    ContainerLayout()->addWidget(lgContainerGroup);
    // The glyph beside the two texts, the button across the group under them.
    auto* grid = new QGridLayout(lgContainerGroup);
    grid->setContentsMargins(7, 12, 7, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    liGlyph = new QLabel(lgContainerGroup);
    liGlyph->setObjectName(QStringLiteral("liGlyph"));
    liGlyph->setPixmap(MainActionImageOf(QStringLiteral("actDBProperties")).pixmap(32, 32));
    grid->addWidget(liGlyph, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignHCenter);

    lDBFile = new QLabel(QStringLiteral("File: "), lgContainerGroup);
    lDBFile->setObjectName(QStringLiteral("lDBFile"));
    lDBFile->setWordWrap(true);
    lDBFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(lDBFile, 0, 1);
    lDBFileSize = new QLabel(QStringLiteral("File size:"), lgContainerGroup);
    lDBFileSize->setObjectName(QStringLiteral("lDBFileSize"));
    lDBFileSize->setWordWrap(true);
    grid->addWidget(lDBFileSize, 1, 1, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    btnVacuum = new QPushButton(lgContainerGroup);
    btnVacuum->setObjectName(QStringLiteral("btnVacuum"));
    // 376 wide as the dialog opens: the group's whole width.
    btnVacuum->setMinimumHeight(25);
    btnVacuum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Enter presses OK, never the compaction.
    btnVacuum->setAutoDefault(false);
    btnVacuum->setDefault(false);
    grid->addWidget(btnVacuum, 3, 0, 1, 2);

    connect(btnVacuum, &QPushButton::clicked, this, [this] { btnVacuumClick(); });
}

void TDBPropertiesForm::FormCreate() {
    TAbstractLayoutForm::FormCreate();
    ShowFileInfo();
    btnOK->setFocus();
}

void TDBPropertiesForm::Localize() {
    TAbstractLayoutForm::Localize();
    const QString caption = LangText(QStringLiteral("cSDBPropertiesCaption"));
    setWindowTitle(caption);
    lgContainerGroup->setTitle(caption);
    btnVacuum->setText(LangText(QStringLiteral("cSDBPropertiesVacuumDBBtn")));
}

void TDBPropertiesForm::ShowFileInfo() {
    const QString name = fileName();
    // Both texts are made before either is shown: a size that cannot be read changes neither.
    const QString file =
        FormatText(LangText(QStringLiteral("cSDBPropertiesFile")), {QDir::toNativeSeparators(name)});
    const QString size =
        FormatText(LangText(QStringLiteral("cSDBPropertiesFileSize")), {FormatFileSize(FileSizeOf(name))});
    lDBFile->setText(breakable(file));
    lDBFileSize->setText(size);
}

QString TDBPropertiesForm::FileText() const {
    return shown(lDBFile);
}

QString TDBPropertiesForm::FileSizeText() const {
    return shown(lDBFileSize);
}

void TDBPropertiesForm::btnVacuumClick() {
    const QString name = fileName();
    if (name.isEmpty())
        return;
    const TCompactionOutcome outcome =
        CompactCollectionFile(this, LangText(QStringLiteral("cSDBPropertiesCaption")), name);
    if (outcome.Result == TCollectionCompaction::Failed) {
        // The texts keep what they showed: the file is as it was.
        ShowErrorMessage(FormatText(LangText(QStringLiteral("cSDBPropertiesCompactFailedFmt")),
                                    {QDir::toNativeSeparators(name), outcome.Error}));
        return;
    }
    // Stopped, the file is as it was; the size is read again either way.
    ShowFileInfo();
}

void ShowDBProperties(QWidget* owner) {
    auto form = TAbstractLayoutForm::Create<TDBPropertiesForm>(owner);
    form->ShowModal();
}
