import { useState } from 'react';
import X from 'lucide-react/icons/x';
import { setFloatingSettingsWindowVisible } from '../native/commands';
import { DEFAULT_FLOATING_STYLE } from '../floating-style/floatingStyle';
import { useStoreValue } from '../store/useStoreValue';
import { keepPressFromDragging, startWindowDrag } from '../floating/windowDrag';
import { ModuleSection, TemplateSection } from './LayoutSections';
import { BackgroundSection, FontSection, IconSection } from './LookSections';
import { StyleForm } from './styleForm';
import './floating-settings.css';

const closeSettings = () => setFloatingSettingsWindowVisible(false).catch(() => {});

/** The panel in which the user styles the floating card. */
export function FloatingSettingsView() {
  const [form] = useState(() => new StyleForm());
  const style = useStoreValue(form, (s) => s.style);
  return (
    <main className="floating-settings-view">
      <header className="fs-titlebar" onPointerDown={startWindowDrag}>
        <h1 className="fs-title">悬浮窗设置</h1>
        <button
          type="button"
          className="fs-close"
          title="关闭"
          aria-label="关闭"
          onPointerDown={keepPressFromDragging}
          onClick={closeSettings}
        >
          <X size={15} strokeWidth={2.4} aria-hidden />
        </button>
      </header>
      <TemplateSection style={style} form={form} />
      <ModuleSection style={style} form={form} />
      <IconSection style={style} form={form} />
      <FontSection style={style} form={form} />
      <BackgroundSection style={style} form={form} />
      <footer className="fs-footer">
        <button
          type="button"
          className="fs-footer-button"
          data-kind="restore"
          onClick={() => form.replace(DEFAULT_FLOATING_STYLE)}
        >
          恢复默认
        </button>
        <button
          type="button"
          className="fs-footer-button"
          data-kind="done"
          onClick={closeSettings}
        >
          完成
        </button>
      </footer>
    </main>
  );
}
