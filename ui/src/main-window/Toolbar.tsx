import { History, Settings } from 'lucide-react';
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
      <button
        type="button"
        className="round-button settings-button"
        aria-label="打开记录"
        title="记录"
        onClick={onHistoryOpen}
      >
        <History aria-hidden="true" />
      </button>
      <button
        type="button"
        className="round-button settings-button"
        aria-label="打开设置"
        title="设置"
        onClick={onSettingsToggle}
      >
        <Settings aria-hidden="true" />
      </button>
    </header>
  );
}
