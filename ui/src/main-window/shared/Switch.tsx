// The on/off switch of the main window, in its two forms: a switch-role button (settings panel)
// and a checkbox announced as a switch (monitor strip). Both draw the same track and knob.
import './switch.css';

interface SwitchProps {
  checked: boolean;
  label: string;
  id?: string;
  disabled?: boolean;
}

export function SwitchButton({
  checked,
  label,
  id,
  disabled = false,
  onToggle,
}: SwitchProps & { onToggle: () => void }) {
  return (
    <button
      type="button"
      id={id}
      role="switch"
      className="switch"
      data-checked={checked}
      data-disabled={disabled}
      disabled={disabled}
      aria-checked={checked}
      aria-label={label}
      onClick={onToggle}
    >
      <span className="switch-knob" aria-hidden="true" />
    </button>
  );
}

export function SwitchCheckbox({
  checked,
  label,
  disabled = false,
  describedBy,
  onChange,
}: SwitchProps & {
  describedBy?: string;
  onChange: (checked: boolean) => void;
}) {
  return (
    <label className="switch" data-checked={checked} data-disabled={disabled}>
      <input
        type="checkbox"
        role="switch"
        className="switch-input"
        checked={checked}
        disabled={disabled}
        aria-label={label}
        aria-describedby={describedBy}
        onChange={(event) => onChange(event.currentTarget.checked)}
      />
      <span className="switch-knob" aria-hidden="true" />
    </label>
  );
}
