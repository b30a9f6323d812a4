import BluetoothOff from 'lucide-react/icons/bluetooth-off';
import type { AdapterState } from '../../native/records';
import { adapterWords } from './adapterWords';

interface AdapterNoticeProps {
  state: AdapterState | null;
  turningOn: boolean;
  turnOnError: string | null;
  onTurnOn: () => void;
}

/** Plain words above the scan controls while the adapter keeps the pane from finding devices. */
export function AdapterNotice({ state, turningOn, turnOnError, onTurnOn }: AdapterNoticeProps) {
  const words = adapterWords(state);
  if (!words) return null;
  return (
    <div className="adapter-notice" data-adapter-state={state} role="status">
      <BluetoothOff className="adapter-glyph" aria-hidden="true" />
      <p className="adapter-title">{words.title}</p>
      {words.hint && <p className="adapter-hint">{words.hint}</p>}
      {words.offersTurnOn && (
        <button
          type="button"
          className="control-button turn-on-button"
          aria-busy={turningOn}
          onClick={turningOn ? undefined : onTurnOn}
        >
          打开蓝牙
        </button>
      )}
      {words.offersTurnOn && turnOnError && <p className="adapter-error">{turnOnError}</p>}
    </div>
  );
}
