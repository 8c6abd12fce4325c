/*
 * Runs the desktop window on GTK and WebKitGTK, with pages served from the embedded files through
 * a custom URI scheme. build_gtk_shell silences logging, constructs the shell and prepares it;
 * run() then shows the window and stays in the GTK main loop until the main window is destroyed.
 * GTK and WebKit call back into static functions that receive the shell, or the object they need,
 * as user data. Windows opened by the page are tracked apart from the main one, and the destructor
 * takes down those still open.
 */
#include "shell/gtk_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace tolvaro::shell {

namespace {

// The host writes nothing but its fatal texts: every GLib, GTK and WebKit log
// message of this process is dropped.
GLogWriterOutput drop_log(GLogLevelFlags, const GLogField*, gsize, gpointer) {
  return G_LOG_WRITER_HANDLED;
}

// GLib accepts a log writer once per process, so the flag keeps a second shell from installing it
// again.
void install_silent_log() {
  static std::once_flag once;
  std::call_once(once, [] { g_log_set_writer_func(drop_log, nullptr, nullptr); });
}

// Serves one request of the application scheme from the embedded files.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  // The pointer registered in prepare(), where its const was cast away to fit gpointer; here it is
  // restored.
  const auto* assets = static_cast<const assets::EmbeddedAssets*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = assets->serve(path ? path : "");
  if (!served) {
    // A path that can't be served is answered with status 404 and an empty body of length 0, so
    // the request is still finished.
    GInputStream* empty = g_memory_input_stream_new();
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(empty, 0);
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The request holds its own references by now, so these calls give up just the local ones.
    g_object_unref(response);
    g_object_unref(empty);
    return;
  }
  // WebKit may read the body after this function returns, so the bytes move into a heap string.
  // The GBytes wraps that string without copying and deletes it when its last reference goes.
  auto* bytes_owner = new std::string(std::move(served->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(
      bytes_owner->data(), bytes_owner->size(),
      [](gpointer p) { delete static_cast<std::string*>(p); }, bytes_owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, served->content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The stream keeps the GBytes alive and the response keeps the stream, so the local references
  // can go at once.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// The shell behind build_gtk_shell. prepare() must succeed before run(), which works once per
// object. The raw pointers start as null and are filled in by prepare(), so the destructor can
// also clean up after a preparation that stopped halfway.
class GtkShell final : public Shell {
 public:
  explicit GtkShell(config::Context context) : context_(std::move(context)) {}

  ~GtkShell() override {
    // Destroying a popup calls on_popup_window_destroy, which erases it from popups_. The loop
    // walks a copy so that its iterators stay valid.
    for (GtkWidget* popup : std::vector<GtkWidget*>(popups_)) gtk_widget_destroy(popup);
    // Null once the user has closed the window, because on_main_destroy clears it.
    if (window_) gtk_widget_destroy(window_);
    // Released while context_ still owns the embedded files that serve_request points to: members
    // are destroyed after this body.
    if (web_context_) g_object_unref(web_context_);
  }

  Result<void> prepare();
  Result<void> run() override;

 private:
  WebKitWebView* create_view();
  void apply_window_values(GtkWindow* window, const config::WindowConfig& values);

  static gboolean on_main_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_main_destroy(GtkWidget*, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction*, gpointer self);
  static void on_popup_ready(WebKitWebView* view, gpointer self);
  static void on_popup_close(WebKitWebView* view, gpointer self);
  static void on_popup_window_destroy(GtkWidget* window, gpointer self);
  static gboolean on_popup_key(GtkWidget* window, GdkEventKey* event, gpointer view);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                        gpointer);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer);
#ifdef TOLVARO_AUTOMATION
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static gboolean on_print_to_file(WebKitWebView* view, WebKitPrintOperation* print, gpointer);
#endif
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer);

  config::Context context_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitSettings* settings_ = nullptr;  // owned by the main view
  // GTK owns the toplevel window until it is destroyed, so no reference is counted here.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::vector<GtkWidget*> popups_;
  bool ran_ = false;
};

Result<void> GtkShell::prepare() {
  // Comes first because front() on an empty list, here and in run(), would be undefined.
  if (context_.config.windows.empty()) return Error{"the configuration has no window"};
  if (!context_.assets) return Error{"the configuration has no embedded files"};
  // Unlike gtk_init, this returns false when no display can be opened, which leaves the error to
  // the caller.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{"failed to initialise GTK: cannot open display"};
  }
  g_set_application_name(context_.config.product_name.c_str());
  const config::WindowConfig& values = context_.config.windows.front();

  WebKitWebsiteDataManager* data_manager = nullptr;
  // Private browsing uses a data manager that keeps everything in memory, so no directories are
  // worked out for it.
  if (values.private_browsing) {
    data_manager = webkit_website_data_manager_new_ephemeral();
  } else {
    const std::string& id = context_.config.identifier;
    // For "com.tolvaro.pos" this is a folder of that name in the user's data directory. A
    // configured data_directory replaces it, but the cache stays under the identifier. g_strdup
    // makes both branches yield memory that g_free can release.
    gchar* data_dir = values.data_directory
                          ? g_strdup(values.data_directory->c_str())
                          : g_build_filename(g_get_user_data_dir(), id.c_str(), nullptr);
    gchar* cache_dir = g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr);
    data_manager = webkit_website_data_manager_new("base-data-directory", data_dir,
                                                   "base-cache-directory", cache_dir, nullptr);
    g_free(data_dir);
    g_free(cache_dir);
  }
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  // The web context has taken its own reference.
  g_object_unref(data_manager);

  const std::string scheme(kScheme);
  // No destroy notifier is passed: the files belong to context_, and WebKit merely borrows the
  // pointer. The scheme has to be registered before the first page load at the end of this
  // function.
  webkit_web_context_register_uri_scheme(web_context_, scheme.c_str(), serve_request,
                                         const_cast<assets::EmbeddedAssets*>(context_.assets.get()),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Secure makes WebKit treat these pages as it does HTTPS ones, and the CORS registration lets
  // the scheme take part in cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  g_signal_connect(web_context_, "download-started", G_CALLBACK(on_download_started), this);
#ifdef TOLVARO_AUTOMATION
  // Test builds only: a WebDriver session drives the main view.
  webkit_web_context_set_automation_allowed(web_context_, TRUE);
  g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
#endif

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Applied before the window is shown, so it first appears with its final size and state.
  apply_window_values(GTK_WINDOW(window_), values);
  if (context_.default_window_icon) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    const auto png = context_.default_window_icon->png;
    // A loader decodes as it is fed, and closing it reports whether the image was complete. Both
    // must succeed before the pixbuf is used.
    if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      // The loader owns this pixbuf; the window takes its own reference before the loader goes.
      if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) {
        gtk_window_set_icon(GTK_WINDOW(window_), icon);
      }
    } else {
      // A loader must be closed before its last reference is dropped, even when writing failed.
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_main_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_main_destroy), this);

  // Scripts may open windows without a user gesture, and on_create supplies the views for them.
  // Developer tools stay off when the configuration leaves them unset.
  settings_ = webkit_settings_new_with_settings(
      "enable-javascript", values.scripts_disabled ? FALSE : TRUE,
      "javascript-can-open-windows-automatically", TRUE,
      "enable-developer-extras", values.devtools.value_or(false) ? TRUE : FALSE,
      "enable-write-console-messages-to-stdout", FALSE, nullptr);
  if (values.user_agent) webkit_settings_set_user_agent(settings_, values.user_agent->c_str());

  // create_view() reads web_context_ and settings_, so both must be set by now.
  view_ = create_view();
  g_object_unref(settings_);  // the view holds it
  // The container takes over the view's floating reference. The view therefore dies with the
  // window, and on_main_destroy clears both pointers together.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, page_url(values).c_str());
  return {};
}

// Builds the main view. Popups come from on_create instead, which ties them to the view that
// opened them.
WebKitWebView* GtkShell::create_view() {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                            "settings", settings_,
#ifdef TOLVARO_AUTOMATION
                                            "is-controlled-by-automation", TRUE,
#endif
                                            nullptr));
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_terminated), this);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), this);
#ifdef TOLVARO_TRACE_LOAD
  // Benchmark builds only: report when the page's title is known and when its load finished.
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer) {
    const char* title = webkit_web_view_get_title(v);
    // Prints wall-clock microseconds, which another process can compare with its own start time.
    // The flush gets the line through a pipe at once.
    if (title && *title) std::printf("title %lld\n", static_cast<long long>(g_get_real_time()));
    std::fflush(stdout);
  }), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) std::printf("load-finished %lld\n", static_cast<long long>(g_get_real_time()));
    std::fflush(stdout);
  }), nullptr);
#endif
  return view;
}

void GtkShell::apply_window_values(GtkWindow* window, const config::WindowConfig& values) {
  gtk_window_set_title(window, values.title.c_str());
  gtk_window_set_default_size(window, values.size.width, values.size.height);
  // GTK reads just the fields whose hint bits are set. With a minimum of 1024 by 700 and no
  // max_size, the zero maximum is ignored.
  GdkGeometry geometry{};
  int hints = GDK_HINT_MIN_SIZE;
  geometry.min_width = values.min_size.width;
  geometry.min_height = values.min_size.height;
  if (values.max_size) {
    geometry.max_width = values.max_size->width;
    geometry.max_height = values.max_size->height;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  gtk_window_set_resizable(window, values.resizable);
  gtk_window_set_decorated(window, values.decorations);
  gtk_window_set_deletable(window, values.closable);
  gtk_window_set_position(window, values.centred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  // One coordinate alone has no effect; both are needed to place the window.
  if (values.x && values.y) gtk_window_move(window, *values.x, *values.y);
  gtk_window_set_accept_focus(window, values.focusable);
  gtk_window_set_focus_on_map(window, values.focused);
  gtk_window_set_keep_above(window, values.always_on_top);
  gtk_window_set_keep_below(window, values.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, values.skip_taskbar);
  if (values.visible_on_all_workspaces) gtk_window_stick(window);
  // GTK remembers maximizing and fullscreen requested before the window is shown and applies them
  // when it appears.
  if (values.maximized) gtk_window_maximize(window);
  if (values.fullscreen) gtk_window_fullscreen(window);
}

// The main window is destroyed when the loop ends, so a second run would have nothing to show.
// ran_ turns that into an error.
Result<void> GtkShell::run() {
  if (ran_) return Error{"the application has already run"};
  ran_ = true;
  const config::WindowConfig& values = context_.config.windows.front();
  // With visible off the main loop still runs, with the window hidden.
  if (values.visible) {
    gtk_widget_show_all(window_);
    if (values.focused) gtk_window_present(GTK_WINDOW(window_));
  }
  // Blocks until on_main_destroy calls gtk_main_quit.
  gtk_main();
  return {};
}

// WebKitGTK workaround: a view destroyed while its page still schedules loads (a lazily loaded script
// of the app, say) makes the web process print "WebKit encountered an internal error" for each of them
// on the way out. Ending the page's process before the window goes leaves nothing to fail; local storage
// lives in the network process and is kept. Can go once closing a loading view is quiet.
gboolean GtkShell::on_main_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // This ends the process with the reason TERMINATED_BY_API, which on_process_terminated ignores;
  // otherwise it would reload the page in a closing window.
  if (self->view_) webkit_web_view_terminate_web_process(self->view_);
  return FALSE;  // the window closes as usual
}

void GtkShell::on_main_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // Cleared so that the destructor doesn't destroy the window a second time. Popups still open
  // don't keep the loop running; the destructor closes them.
  self->window_ = nullptr;
  self->view_ = nullptr;
  gtk_main_quit();
}

// window.open(): a related view (same process, session and opener) in a window of its own.
GtkWidget* GtkShell::on_create(WebKitWebView* view, WebKitNavigationAction*, gpointer data) {
#ifdef TOLVARO_AUTOMATION
  auto* popup = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "settings",
                                             webkit_web_view_get_settings(view),
                                             "is-controlled-by-automation", TRUE, nullptr));
  // on_print_to_file returns TRUE, which keeps WebKit from opening its print dialog.
  g_signal_connect(popup, "print", G_CALLBACK(on_print_to_file), data);
#else
  auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(view));
#endif
  // The view has no window yet. WebKit emits ready-to-show once the requested window properties
  // are known, and on_popup_ready then builds the window.
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(on_popup_ready), data);
  g_signal_connect(popup, "close", G_CALLBACK(on_popup_close), data);
  // A popup can open further popups through the same handler.
  g_signal_connect(popup, "create", G_CALLBACK(on_create), data);
  g_signal_connect(popup, "web-process-terminated", G_CALLBACK(on_process_terminated), data);
  g_signal_connect(popup, "permission-request", G_CALLBACK(on_permission_request), data);
  return GTK_WIDGET(popup);
}

void GtkShell::on_popup_ready(WebKitWebView* view, gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
  // Each side falls back separately: a requested width of 400 with no height gives 400 by 600.
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : 800,
                              geometry.height > 0 ? geometry.height : 600);
  // Position 0, 0 is taken as not requested, while 0, 50 moves the window.
  if (geometry.x > 0 || geometry.y > 0) gtk_window_move(GTK_WINDOW(window), geometry.x, geometry.y);
  // SYNC_CREATE copies a title that is already set; later changes follow through the binding.
  g_object_bind_property(view, "title", window, "title", G_BINDING_SYNC_CREATE);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(on_popup_window_destroy), self);
  // This handler gets the view as its data, not the shell, because it prints that view.
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_popup_key), view);
  // Listed so that the destructor can close it; on_popup_window_destroy takes it out again.
  self->popups_.push_back(window);
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
}

void GtkShell::on_popup_close(WebKitWebView* view, gpointer) {
  // For a view not yet placed in a window this returns the view itself, which is then destroyed
  // directly. That happens when a page closes a popup before ready-to-show.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  gtk_widget_destroy(GTK_IS_WINDOW(top) ? top : GTK_WIDGET(view));
}

void GtkShell::on_popup_window_destroy(GtkWidget* window, gpointer data) {
  auto& popups = static_cast<GtkShell*>(data)->popups_;
  popups.erase(std::remove(popups.begin(), popups.end(), window), popups.end());
}

// Print windows carry no print button of their own: Ctrl+P prints them.
gboolean GtkShell::on_popup_key(GtkWidget* window, GdkEventKey* event, gpointer view) {
  // Shift or Caps Lock turns the key value into the capital, so both are tested.
  if ((event->state & GDK_CONTROL_MASK) && (event->keyval == GDK_KEY_p || event->keyval == GDK_KEY_P)) {
    WebKitPrintOperation* print = webkit_print_operation_new(WEBKIT_WEB_VIEW(view));
#ifdef TOLVARO_AUTOMATION
    (void)window;
    on_print_to_file(WEBKIT_WEB_VIEW(view), print, nullptr);
#else
    webkit_print_operation_run_dialog(print, GTK_WINDOW(window));
#endif
    g_object_unref(print);
    // TRUE stops the key press here, so the page doesn't see it; other keys pass through with
    // FALSE.
    return TRUE;
  }
  return FALSE;
}

// A crashed web process would leave a blank window: the main view reloads, a
// popup (whose document was written by its opener) closes.
void GtkShell::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  // The termination requested by on_main_delete, not a crash.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (view == self->view_) {
    webkit_web_view_reload(view);
  } else {
    on_popup_close(view, data);
  }
}

// Notifications are granted to the application origin only; every other
// request keeps WebKit's default answer (deny).
gboolean GtkShell::on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                         gpointer) {
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  const char* uri = webkit_web_view_get_uri(view);
  // The decision rests on the view's current address; a view without one is refused.
  if (uri && is_app_origin(uri)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

void GtkShell::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
}

// Downloads ask where to save, as a browser does.
gboolean GtkShell::on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  GtkWindow* parent = nullptr;
  // A download may have no view, and a view may have no window yet. The dialog then opens without
  // a parent.
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  }
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      "Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL, "_Save",
      GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Null when the user has no download directory configured; the chooser then picks its own
  // starting folder.
  if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    gtk_file_chooser_set_current_folder(chooser, downloads);
  }
  if (suggested && *suggested) gtk_file_chooser_set_current_name(chooser, suggested);
  // Runs a nested main loop, so other callbacks of this shell can fire while the dialog is open.
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* uri = gtk_file_chooser_get_uri(chooser);
    // The chooser has already asked before replacing a file. Without this WebKit would fail the
    // download when the file exists.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    // Closing the dialog by other means than Save lands here too.
    webkit_download_cancel(download);
  }
  gtk_widget_destroy(dialog);
  // TRUE tells WebKit that the destination has been dealt with, so no default is applied.
  return TRUE;
}

#ifdef TOLVARO_AUTOMATION
void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                     gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "tolvaro-pos");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session asks for a view to drive and gets the existing main view, not a new one.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) {
    return static_cast<GtkShell*>(d)->view_;
  }), data);
}

// Printing a popup (window.print() or Ctrl+P) writes a PDF to "<user cache dir>/tolvaro-print.pdf", with no dialog.
gboolean GtkShell::on_print_to_file(WebKitWebView*, WebKitPrintOperation* print, gpointer) {
  // The path is fixed, so every print goes to the same file.
  gchar* path = g_build_filename(g_get_user_cache_dir(), "tolvaro-print.pdf", nullptr);
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  webkit_print_operation_set_print_settings(print, settings);
  // Starts printing without a dialog, using the settings given above.
  webkit_print_operation_print(print);
  g_object_unref(settings);
  g_free(uri);
  g_free(path);
  return TRUE;
}
#endif

}  // namespace

Result<std::unique_ptr<Shell>> build_gtk_shell(config::Context context) {
  // Must precede prepare(), which initialises GTK and could already log.
  install_silent_log();
  auto shell = std::make_unique<GtkShell>(std::move(context));
  // On failure the half-prepared shell is destroyed on return, and its destructor skips whatever
  // is still null.
  if (auto prepared = shell->prepare(); !prepared) return prepared.error();
  return std::unique_ptr<Shell>(std::move(shell));
}

}  // namespace tolvaro::shell
