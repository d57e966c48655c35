/*
 * Supplies the frame of dialogs that keep their values in the nastaveni_aspektu settings record.
 * remember() does a guarded read-modify-write of OrbSettings, and confirmWith() sets the outcome
 * code and marks the dialog confirmed, so that reject() writes "X" only when no confirmWith() came
 * first.
 */
#include "ui/remembering_dialog.h"

#include "core/chart_calculation.h"
#include "data/settings_record.h"
#include "ui/guarded.h"

namespace horalun {

RememberingDialog::RememberingDialog(ChartSession& session, DialogOutcome& outcome, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session),
      outcome_(outcome),
      settings_(session.db, "nastaveni_aspektu") {}

bool RememberingDialog::remember(const std::function<void(OrbSettings&)>& change) {
    // The record is read fresh each time, so fields the change leaves alone keep their stored
    // values.
    return run_guarded(session_.prompter, [&] {
        OrbSettings s = read_orb_settings(settings_);
        change(s);
        write_orb_settings(settings_, s);
    });
}

void RememberingDialog::confirmWith(const char* code) {
    outcome_.code = code;
    confirmed_ = true;
    accept();
}

void RememberingDialog::reject() {
    if (!confirmed_) outcome_.code = "X";
    QDialog::reject();
}

}  // namespace horalun
