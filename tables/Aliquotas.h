#pragma once
#include "framework/forms/RecordForm.h"
#include "framework/forms/RecordModule.h"

namespace fw::ui {
class DBCheckBox;
}

// The dated sixteen-slot rate tables (ISSQN, ITBI without and with financing): each row offers sixteen rates, and
// the slot flagged "S" is its default rate. The ITBI members differ from the ISSQN one only in the settings below.
struct TabelaAliquotas {
    QString tabela;   // as ALIQUOTAISSQN
    QString titulo;
    bool itbi = false;  // date mask on the field; boxes that write at once and are tab stops after the buttons
};

extern const TabelaAliquotas AliquotaISSQN, AliquotaITBI_SF, AliquotaITBI_CF;

inline constexpr int kSlotsAliquota = 16;

class TdmTabelaAliquotas : public fw::forms::RecordModule {
    Q_OBJECT
public:
    TdmTabelaAliquotas(const TabelaAliquotas& aliquota, QObject* parent);

protected:
    void defaults(fw::data::ClientDataset& row) override;
    void declareFields(fw::data::ClientDataset& row) override;

private:
    // Writing "S" into a slot's flag clears the other fifteen, in slot order; nothing else cascades.
    void flagChanged(int slot);
    bool itbi_;
};

class TFrm_TabelaAliquotas : public fw::forms::RecordForm {
    Q_OBJECT
public:
    QList<fw::ui::DBCheckBox*> caixas;  // slot 1 … 16

protected:
    TFrm_TabelaAliquotas(QWidget* owner, const TabelaAliquotas& aliquota, TdmTabelaAliquotas* module);
};

// The three members.

class TdmAliquotaISSQN : public TdmTabelaAliquotas {
    Q_OBJECT
public:
    explicit TdmAliquotaISSQN(QObject* parent = nullptr);
};

class TFrm_AliquotaISSQN : public TFrm_TabelaAliquotas {
    Q_OBJECT
public:
    explicit TFrm_AliquotaISSQN(QWidget* owner = nullptr);
};

class TdmAliquotaITBI_SF : public TdmTabelaAliquotas {
    Q_OBJECT
public:
    explicit TdmAliquotaITBI_SF(QObject* parent = nullptr);
};

class TFrm_AliquotaITBI_SF : public TFrm_TabelaAliquotas {
    Q_OBJECT
public:
    explicit TFrm_AliquotaITBI_SF(QWidget* owner = nullptr);
};

class TdmAliquotaITBI_CF : public TdmTabelaAliquotas {
    Q_OBJECT
public:
    explicit TdmAliquotaITBI_CF(QObject* parent = nullptr);
};

class TFrm_AliquotaITBI_CF : public TFrm_TabelaAliquotas {
    Q_OBJECT
public:
    explicit TFrm_AliquotaITBI_CF(QWidget* owner = nullptr);
};
