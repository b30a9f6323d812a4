import type { ReactNode } from 'react';
import { SwitchButton } from '../shared/Switch';

interface SettingsRowProps {
  id: string;
  title: string;
  status: string;
  switchLabel: string;
  checked: boolean;
  disabled?: boolean;
  onToggle: () => void;
  extra?: ReactNode;
  /** The status line tells of a failure. */
  failed?: boolean;
}

/** One setting: its title and state on the left, its switch on the right. */
export function SettingsRow(props: SettingsRowProps) {
  const { id, title, status, switchLabel, checked, disabled, onToggle, extra } = props;
  const { failed = false } = props;
  return (
    <div className="settings-row">
      <div className="settings-row-text">
        {/* The title works the switch too. */}
        <label className="settings-row-title" htmlFor={id}>
          {title}
        </label>
        {/* A failure comes as a new alert, which a screen reader says as it appears. */}
        <span
          key={failed ? 'failure' : 'status'}
          className="settings-row-status"
          data-failed={failed}
          role={failed ? 'alert' : undefined}
        >
          {status}
        </span>
      </div>
      {extra}
      <SwitchButton
        id={id}
        checked={checked}
        disabled={disabled}
        label={switchLabel}
        onToggle={onToggle}
      />
    </div>
  );
}
