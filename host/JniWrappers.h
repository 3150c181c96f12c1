// The five calls into the host activity's static methods. Each does nothing when the VM, the class or
// the method is missing, and clears any Java exception the host throws.
#pragma once

#include <string>

extern "C" {
// "adsManagerInit" "()V".
void thridSDKInit_Java();
// "showBanner" "(Ljava/lang/String;Ljava/lang/String;)V"; nothing for a null first text.
void showBanner_Java(const char* first, const char* second);
// "hideBanner" "()V".
void hideBanner_Java();
// "showInter" "(Ljava/lang/String;Ljava/lang/String;)V"; nothing for a null first text.
void showInter_Java(const char* first, const char* second);
}

// "getCurTime" "()Ljava/lang/String;"; "" when the host cannot answer. C++ linkage: it returns a
// std::string.
std::string getCurTimeJNI();
