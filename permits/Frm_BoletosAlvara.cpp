/*
 * Gives each permit and habite-se kind a slip class of its own, which only ties a class name to an
 * EspecieAlvara; layout and query come from BoletoAlvara. The registrations at the end let a slip
 * be opened by its class name, the text a kind holds in Boleto.
 */
#include "permits/Alvaras.h"
#include "permits/ImpressosAlvara.h"

// The DAM slips of the permit and habite-se charges.

class TFrm_Boleto8 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto8(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraDemolicao) {}
};

class TFrm_Boleto10 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto10(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraLoteamento) {}
};

class TFrm_Boleto11 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto11(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraOutros) {}
};

// The habite-se is the one kind whose slip and document numbers differ: TFrm_Boleto4 goes with
// TFrm_Documento6.
class TFrm_Boleto4 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto4(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::Habitese) {}
};

class TFrm_Boleto7 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto7(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraConstrucao) {}
};

class TFrm_Boleto12 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto12(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraReforma) {}
};

class TFrm_Boleto9 : public permits::BoletoAlvara {
public:
    explicit TFrm_Boleto9(QWidget* owner = nullptr) : BoletoAlvara(owner, permits::AlvaraDesmembramento) {}
};

// Renaming a class means changing its registration and the name stored in the kind together.
FISCORA_REGISTER_SLIP(TFrm_Boleto8)
FISCORA_REGISTER_SLIP(TFrm_Boleto10)
FISCORA_REGISTER_SLIP(TFrm_Boleto11)
FISCORA_REGISTER_SLIP(TFrm_Boleto4)
FISCORA_REGISTER_SLIP(TFrm_Boleto7)
FISCORA_REGISTER_SLIP(TFrm_Boleto12)
FISCORA_REGISTER_SLIP(TFrm_Boleto9)
