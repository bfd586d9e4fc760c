#pragma once
#include "platform/UiLayer.h"

#include "common/Periods.h"
#include "reports/Conditions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The condition panel of the reconciliation and statistics windows: period, states, customer,
// handler and product sections with their enabling rules and pickers, and "生成报表". The window
// reads the conditions from it with Conditions().
class TConditionPanel : public QWidget
{
    Q_OBJECT
public:
    enum TSection { Customer, Handler, Product };

    explicit TConditionPanel(QWidget *parent = nullptr);

    // The period list of cbb3 and the item it starts on. Months and Years lists move a date to
    // the start or end of its month or year when the user leaves it, and on every change as well
    // when snapOnChange.
    void SetPeriodList(TPeriodList list, const QString &startItem, bool snapOnChange = false);
    void SetSectionVisible(TSection section, bool visible);
    bool SectionVisible(TSection section) const;

    // The dates of the chosen period item, seen from today.
    void ApplyPeriod();
    // Enables each section's controls by its box and radio buttons.
    void ApplyEnabling();
    // As the window is shown: the period of the chosen item, the enabling, the focus.
    void Refresh();

    TConditions Conditions() const;
    // The customer and handler names as the overall statistics compare them: upper-cased.
    void UpperCaseNames();

    QPushButton *GenerateButton() const { return btn5; }

private:
    struct Section
    {
        QWidget *box = nullptr;
        QCheckBox *check = nullptr;
        QRadioButton *byName = nullptr, *byCategory = nullptr;
        QCheckBox *nameCheck = nullptr, *modelCheck = nullptr; // products only
        QComboBox *relation = nullptr, *modelRelation = nullptr;
        QLineEdit *name = nullptr, *model = nullptr;
        QToolButton *pick = nullptr;
        QComboBox *categoryRelation = nullptr;
        QLineEdit *category = nullptr;
        QToolButton *categoryPick = nullptr;
        QCheckBox *subCategories = nullptr;
        QString categoryId, categoryIds;
        QString table; // the category table
    };

    QWidget *BuildSection(Section &s, const char *prefix, const QString &title, const QString &nameRadio,
                          const QString &categoryRadio, bool product);
    void EnableSection(Section &s);
    void PickName(TSection which);
    void PickCategory(Section &s);
    void SnapDate(QDateEdit *edit, bool start);
    TNameOrCategory Read(const Section &s) const;

    QComboBox *cbb3;
    QDateEdit *dtpQ, *dtpZ;
    QCheckBox *fSettledCheck, *fAuditCheck;
    QComboBox *fSettled, *fAudit;
    Section fSections[3];
    QLabel *fVoidNote;
    QPushButton *btn5;
    TPeriodList fPeriods = TPeriodList::Presets;
    bool fSnapOnChange = false;
    bool fSnapping = false;
};
