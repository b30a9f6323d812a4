import { useId } from 'react';
import { SwitchCheckbox } from '../shared/Switch';
import { traySwitchState } from '../shared/traySwitch';

interface DisplaySwitchesProps {
  isFloatingVisible: boolean;
  isTrayVisible: boolean;
  hasTrayHost: boolean;
  onFloatingVisibleChange: (visible: boolean) => void;
  onTrayVisibleChange: (visible: boolean) => void;
}

/** Unlike the settings panel, turning the card off here leaves its style window alone. */
export function DisplaySwitches(props: DisplaySwitchesProps) {
  const tray = traySwitchState(props.isTrayVisible, props.hasTrayHost);
  return (
    <section className="display-switches" aria-label="显示选项">
      <SwitchCard
        title="菜单栏显示"
        status={tray.status}
        label="显示菜单栏心率"
        checked={tray.checked}
        disabled={tray.disabled}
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
