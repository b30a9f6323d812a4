import { useId } from 'react';
import { SwitchCheckbox } from '../Switch';

interface DisplaySwitchesProps {
  isFloatingVisible: boolean;
  isTrayVisible: boolean;
  hasTrayHost: boolean;
  onFloatingVisibleChange: (visible: boolean) => void;
  onTrayVisibleChange: (visible: boolean) => void;
}

/** Why the tray switch cannot be used where no panel of the desktop shows tray icons. */
export const NO_TRAY_HOST_REASON = '此桌面没有托盘区，无法显示';

/**
 * Unlike the settings panel, turning the card off here leaves its style window alone. Where the
 * desktop shows no tray icons, the tray switch is off and cannot be used, and says why.
 */
export function DisplaySwitches(props: DisplaySwitchesProps) {
  return (
    <section className="display-switches" aria-label="显示选项" data-stage="2">
      <SwitchCard
        title="菜单栏显示"
        status={
          !props.hasTrayHost ? NO_TRAY_HOST_REASON : props.isTrayVisible ? '正在显示' : '已隐藏'
        }
        label="显示菜单栏心率"
        checked={props.hasTrayHost && props.isTrayVisible}
        disabled={!props.hasTrayHost}
        onChange={props.onTrayVisibleChange}
      />
      <SwitchCard
        title="悬浮窗"
        status={props.isFloatingVisible ? '置顶显示' : '已关闭'}
        label="显示心率悬浮窗"
        checked={props.isFloatingVisible}
        onChange={props.onFloatingVisibleChange}
      />
    </section>
  );
}

interface SwitchCardProps {
  title: string;
  status: string;
  label: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
}

function SwitchCard({ title, status, label, checked, disabled, onChange }: SwitchCardProps) {
  const statusId = useId();
  return (
    <div className="switch-card">
      <div className="switch-card-text">
        <span className="switch-card-title">{title}</span>
        <span className="switch-card-status" id={statusId}>
          {status}
        </span>
      </div>
      <SwitchCheckbox
        checked={checked}
        label={label}
        disabled={disabled}
        describedBy={statusId}
        onChange={onChange}
      />
    </div>
  );
}
