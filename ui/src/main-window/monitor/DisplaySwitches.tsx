import { memo } from 'react';
import { SwitchCheckbox } from '../Switch';

interface DisplaySwitchesProps {
  isFloatingVisible: boolean;
  isTrayVisible: boolean;
  onFloatingVisibleChange: (visible: boolean) => void;
  onTrayVisibleChange: (visible: boolean) => void;
}

/**
 * Unlike the settings panel, turning the card off here leaves its style window alone. Redrawn only
 * when a visibility changes, not with every sample.
 */
export const DisplaySwitches = memo(function DisplaySwitches(props: DisplaySwitchesProps) {
  return (
    <section className="display-switches" aria-label="显示选项" data-stage="2">
      <SwitchCard
        title="菜单栏显示"
        status={props.isTrayVisible ? '正在显示' : '已隐藏'}
        label="显示菜单栏心率"
        checked={props.isTrayVisible}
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
});

interface SwitchCardProps {
  title: string;
  status: string;
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

function SwitchCard({ title, status, label, checked, onChange }: SwitchCardProps) {
  return (
    <div className="switch-card">
      <div className="switch-card-text">
        <span className="switch-card-title">{title}</span>
        <span className="switch-card-status">{status}</span>
      </div>
      <SwitchCheckbox checked={checked} label={label} onChange={onChange} />
    </div>
  );
}
