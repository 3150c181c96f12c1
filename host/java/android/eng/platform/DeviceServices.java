// The engine's device services on Android: the system language, and links opened with a view intent.
package eng.platform;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;

import java.util.Locale;

public final class DeviceServices {
    private static volatile Activity activity;

    private DeviceServices() {}

    // Called by the activity in onCreate, before the game starts.
    public static void init(Activity owner) {
        activity = owner;
    }

    // The system language as an ISO 639 code ("zh", "en", "fr"...); "" when there is none.
    public static String getLanguage() {
        String code = Locale.getDefault().getLanguage();
        return code == null ? "" : code;
    }

    // Hands the link ("market://details?id=...") to the app that views it, on the UI thread. False when
    // there is no activity yet or no link.
    public static boolean openURL(final String url) {
        final Activity owner = activity;
        if (owner == null || url == null || url.isEmpty()) return false;
        final Intent intent = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
        owner.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                try {
                    owner.startActivity(intent);
                } catch (ActivityNotFoundException e) {
                    Log.w("DeviceServices", "no app opens " + url);
                }
            }
        });
        return true;
    }
}
