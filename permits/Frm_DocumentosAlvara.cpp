/*
 * Gives each permit and habite-se kind a printed document class, which only ties a class name to
 * an EspecieAlvara; DocumentoAlvara does the layout and fills the texts from it. The registrations
 * at the end make each one available by its class name, which a kind holds in Documento and the
 * form's popup uses.
 */
#include "permits/Alvaras.h"
#include "permits/ImpressosAlvara.h"

// The permits and the habite-se as printed documents.

class TFrm_Documento8 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento8(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraDemolicao) {}
};

class TFrm_Documento10 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento10(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraLoteamento) {}
};

class TFrm_Documento11 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento11(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraOutros) {}
};

// Numbered 6, while the slip of the same kind is TFrm_Boleto4, so the number cannot be carried
// over from one to the other.
class TFrm_Documento6 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento6(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::Habitese) {}
};

class TFrm_Documento7 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento7(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraConstrucao) {}
};

class TFrm_Documento12 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento12(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraReforma) {}
};

class TFrm_Documento9 : public permits::DocumentoAlvara {
public:
    explicit TFrm_Documento9(QWidget* owner = nullptr) : DocumentoAlvara(owner, permits::AlvaraDesmembramento) {}
};

// A new kind needs its class above and a line here, under the exact name its Documento holds.
FISCORA_REGISTER_DOCUMENT(TFrm_Documento7)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento12)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento9)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento8)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento10)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento11)
FISCORA_REGISTER_DOCUMENT(TFrm_Documento6)
