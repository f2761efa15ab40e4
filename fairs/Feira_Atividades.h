#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

// The activities a fair inscription names (FEIRA_ATIVIDADES): an integer code the module gives (MAX+1, again at
// post while inserting), a name in capitals and a mandatory free-text description.
class TdmFeira_Atividades : public fw::forms::RecordModule {
    Q_OBJECT
public:
    explicit TdmFeira_Atividades(QObject* parent = nullptr);
    // Inscriptions naming the activity shown, as the database holds them now.
    int inscricoesQueUsam();
};

class TFrm_Feira_Atividades : public fw::forms::RecordForm {
    Q_OBJECT
public:
    explicit TFrm_Feira_Atividades(QWidget* owner = nullptr);
    TdmFeira_Atividades* modulo() const { return static_cast<TdmFeira_Atividades*>(module()); }

protected:
    // An activity still named by an inscription stays: its code would go to the next activity.
    bool confirmDeletion() override;
};
