// Test stand-in for the engine's Android device helper: the same class and methods, answering a set
// language and recording the links it receives.
package eng.platform;

import java.util.ArrayList;
import java.util.List;

public final class DeviceServices {
    private static final List<String> opened = new ArrayList<>();
    private static String language = "fr";
    private static boolean openAnswer = true;
    private static int languageCalls = 0;

    private DeviceServices() {}

    public static synchronized String getLanguage() {
        ++languageCalls;
        return language;
    }

    public static synchronized boolean openURL(String url) {
        opened.add(url);
        return openAnswer;
    }

    // Test controls.

    public static synchronized void setLanguage(String code) {
        language = code;
    }

    public static synchronized void setOpenAnswer(boolean answer) {
        openAnswer = answer;
    }

    public static synchronized int takeLanguageCalls() {
        int n = languageCalls;
        languageCalls = 0;
        return n;
    }

    // The links received since the last take, oldest first.
    public static synchronized String[] takeOpened() {
        String[] out = opened.toArray(new String[0]);
        opened.clear();
        return out;
    }
}
