import History from 'lucide-react/icons/history';
import Settings from 'lucide-react/icons/settings';
import type { LucideIcon } from 'lucide-react';
import { EASE } from '../theme/easing';
import { ThemeSwitcher } from '../theme/ThemeSwitcher';
import { useEntrance } from '../theme/useEntrance';
import type { UpdateRecord } from '../update/checkForUpdate';
import { UpdateBadge } from '../update/UpdateBadge';
import '../theme/round-button.css';
import './toolbar.css';

interface ToolbarProps {
  update: UpdateRecord | null;
  onSettingsToggle: () => void;
  onHistoryOpen: () => void;
  onUpdateClick: () => void;
}

export function Toolbar({ update, onSettingsToggle, onHistoryOpen, onUpdateClick }: ToolbarProps) {
  const ref = useEntrance<HTMLElement>({ y: -8, duration: 0.38, ease: EASE.cubicOut });
  return (
    <header className="toolbar" ref={ref}>
      <div className="toolbar-title">
        <div className="toolbar-heading">
          <h1>Vantrel桌面版</h1>
          {update && <UpdateBadge version={update.version} onClick={onUpdateClick} />}
        </div>
        <p className="toolbar-subtitle">BLE Heart Rate Monitor</p>
      </div>
      <ThemeSwitcher />
      <ToolbarButton
        kind="records"
        label="打开记录"
        title="记录"
        Icon={History}
        onClick={onHistoryOpen}
      />
      <ToolbarButton
        kind="settings"
        label="打开设置"
        title="设置"
        Icon={Settings}
        onClick={onSettingsToggle}
      />
    </header>
  );
}

/** A round icon button of the toolbar; its kind names it for the style sheet and for tests. */
function ToolbarButton({
  kind,
  label,
  title,
  Icon,
  onClick,
}: {
  kind: string;
  label: string;
  title: string;
  Icon: LucideIcon;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className={`round-button toolbar-button ${kind}-button`}
      aria-label={label}
      title={title}
      onClick={onClick}
    >
      <Icon aria-hidden="true" />
    </button>
  );
}
