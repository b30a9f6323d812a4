import Settings from 'lucide-react/icons/settings';
import X from 'lucide-react/icons/x';
import { setFloatingSettingsWindowVisible, setFloatingWindowVisible } from '../native/commands';
import { keepPressFromDragging } from './windowDrag';

const ignoreFailure = () => {};

/** The two buttons that appear while the pointer is over the card. */
export function FloatingActions() {
  return (
    <div className="floating-actions">
      <button
        type="button"
        className="floating-action floating-settings-toggle"
        title="样式设置"
        aria-label="样式设置"
        onPointerDown={keepPressFromDragging}
        onClick={() => setFloatingSettingsWindowVisible(true).catch(ignoreFailure)}
      >
        <Settings size={13} strokeWidth={2.35} aria-hidden />
      </button>
      <button
        type="button"
        className="floating-action floating-close"
        title="关闭悬浮窗"
        aria-label="关闭悬浮窗"
        onPointerDown={keepPressFromDragging}
        onClick={() => setFloatingWindowVisible(false).catch(ignoreFailure)}
      >
        <X size={13} strokeWidth={2.4} aria-hidden />
      </button>
    </div>
  );
}
