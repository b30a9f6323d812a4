import { EASE } from '../../theme/easing';
import { useEntrance } from '../../theme/useEntrance';

interface DisconnectConfirmationProps {
  onCancel: () => void;
  onConfirm: () => void;
}

/** Stays open until one of its buttons is pressed or the link stops being live. */
export function DisconnectConfirmation({ onCancel, onConfirm }: DisconnectConfirmationProps) {
  const ref = useEntrance<HTMLDivElement>({ y: -4, scale: 0.98, duration: 0.16, ease: EASE.cubicOut });
  return (
    <div className="disconnect-confirmation" role="dialog" aria-label="确认断开连接" ref={ref}>
      <p>确认断开当前设备？</p>
      <div className="disconnect-confirmation-actions">
        <button type="button" className="control-button" onClick={onCancel}>
          取消
        </button>
        <button type="button" className="control-button confirm-disconnect" onClick={onConfirm}>
          断开
        </button>
      </div>
    </div>
  );
}
