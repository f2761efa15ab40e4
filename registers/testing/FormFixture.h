#pragma once
// Test support for the record forms of the registers: the core's record-form fixture with a working year.
#include "core/testing/RecordFormFixture.h"
#include "framework/forms/RecordForm.h"

namespace registers::testing {

using core::testing::key;
using core::testing::retype;
using core::testing::type;

class FormFixture : public core::testing::RecordFormFixture {
protected:
    void SetUp() override
    {
        RecordFormFixture::SetUp();
        core::AnoTrabalho = QStringLiteral("2024");
    }

    static bool readOnly(QWidget& form, const QString& name)
    {
        return static_cast<QLineEdit*>(control(form, name))->isReadOnly();
    }
};

}  // namespace registers::testing
