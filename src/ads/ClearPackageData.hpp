#pragma once
#include <string>

#include "platform/scene/Component.hpp"
#include "platform/scene/Ref.hpp"

namespace ff {

class Button;
class Object;

/// The publisher's clear-data button: a tap shows the confirmation `pop`;
/// its "Yes" asks the host to clear the app's data ("CleanPackageData") and
/// closes the pop-up, its "No" only closes it.
class ClearPackageData final : public Component {
    FF_COMPONENT(ClearPackageData)
public:
    FF_FIELD(std::string, TestValue) = "-1";
    FF_FIELD(Ref<Object>, pop);
    FF_FIELD(Ref<Button>, yes);
    FF_FIELD(Ref<Button>, no);

    void Start() override;
    /// Host "CleanPackageData", then hides `pop`.
    FF_METHOD(ClearData);

private:
    void ShowPop();
    void HidePop();
};

} // namespace ff
