#pragma once
#include "agreements/FormularioParcelamento.h"

// The five agreement wizards, one per family.
class TFrm_SUPER_TLF : public agreements::FormularioParcelamento {
    Q_OBJECT
public:
    explicit TFrm_SUPER_TLF(QWidget* owner = nullptr);
};

class TFrm_SUPER_ISSQN : public agreements::FormularioParcelamento {
    Q_OBJECT
public:
    explicit TFrm_SUPER_ISSQN(QWidget* owner = nullptr);
};

class TFrm_SUPER_OUTRASTAXAS : public agreements::FormularioParcelamento {
    Q_OBJECT
public:
    explicit TFrm_SUPER_OUTRASTAXAS(QWidget* owner = nullptr);
};

class TFrm_SUPER_TAXI : public agreements::FormularioParcelamento {
    Q_OBJECT
public:
    explicit TFrm_SUPER_TAXI(QWidget* owner = nullptr);
};

class TFrm_SUPER_IPTU : public agreements::FormularioParcelamento {
    Q_OBJECT
public:
    explicit TFrm_SUPER_IPTU(QWidget* owner = nullptr);
};
