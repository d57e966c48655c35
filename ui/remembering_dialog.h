// The frame of the prediction dialogs that remember their last confirmed values in the settings
// record: "&OK" stores the values and sets the outcome code, any other close sets "X".
#pragma once

#include <QDialog>
#include <functional>

#include "data/table_store.h"
#include "predict/returns.h"

namespace horalun {

class ChartSession;
struct OrbSettings;

class RememberingDialog : public QDialog {
  public:
    // Opens its own cursor on nastaveni_aspektu (TableError when missing).
    RememberingDialog(ChartSession& session, DialogOutcome& outcome, QWidget* parent);

    void reject() override;

  protected:
    // Reads the settings record, lets `change` edit it and writes it; false (message shown)
    // when the store refused.
    bool remember(const std::function<void(OrbSettings&)>& change);
    // Sets the outcome `code` and closes the dialog as confirmed.
    void confirmWith(const char* code);

    ChartSession& session_;
    DialogOutcome& outcome_;
    Cursor settings_;

  private:
    bool confirmed_ = false;
};

}  // namespace horalun
