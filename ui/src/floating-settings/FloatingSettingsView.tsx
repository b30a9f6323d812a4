export function FloatingSettingsView() {
  return <div className="floating-settings-view" />;
}
