import { useEffect, useLayoutEffect, useRef, type Ref } from 'react';
import Search from 'lucide-react/icons/search';
import { heldFrames, heldLoop, type HeldLoop } from '../../theme/heldLoop';
import { EASE } from '../../theme/easing';
import { pulse, startKeyframes } from '../../theme/motion';
import { SCAN_WANDER } from './scanWander';

// Five values each way are enough for a well that grows by 8 %.
const SWELL: HeldLoop = { duration: 0.7, ease: EASE.sineInOut, stepsEachWay: 4 };

interface ScanControlsProps {
  ref: Ref<HTMLDivElement>;
  isScanning: boolean;
  /** The connection's message, said under the well while no scan runs. */
  message: string | null;
  onStartScan: () => void;
  onStopScan: () => void;
}

/** The scan button is never disabled: starting a scan also ends an automatic reconnection. */
export function ScanControls(props: ScanControlsProps) {
  const { ref, isScanning, message, onStartScan, onStopScan } = props;
  const wellRef = useRef<HTMLSpanElement>(null);
  const glyphRef = useRef<SVGSVGElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const wasScanning = useRef(isScanning);
  const stopMotions = useRef(() => {});

  useLayoutEffect(() => {
    const stopped = wasScanning.current && !isScanning;
    wasScanning.current = isScanning;
    if (isScanning) {
      const motions = [
        heldLoop(wellRef.current, 'transform', (p) => `scale(${1 + 0.08 * p})`, SWELL),
        heldFrames(glyphRef.current, 'transform', SCAN_WANDER),
      ];
      stopMotions.current = () => motions.forEach((stop) => stop());
      return pulse(buttonRef.current);
    }
    if (!stopped) return;
    // The computed transform is a matrix, so the well settles to the matrix of rest.
    const swollen = getComputedStyle(wellRef.current!).transform;
    stopMotions.current();
    if (swollen === 'none') return;
    const settle = { transform: [swollen, 'matrix(1, 0, 0, 1, 0, 0)'] };
    return startKeyframes(wellRef.current, settle, { duration: 0.18 });
  }, [isScanning]);
  useEffect(() => () => stopMotions.current(), []);

  return (
    <div className="scan-controls" ref={ref}>
      <span className="scan-well" data-scanning={isScanning} ref={wellRef} aria-hidden="true">
        <Search className="scan-glyph" ref={glyphRef} />
      </span>
      {isScanning && <p className="scan-progress">正在搜索中</p>}
      {!isScanning && message && <p className="scan-progress scan-message">{message}</p>}
      <button
        ref={buttonRef}
        type="button"
        className="control-button scan-button"
        onClick={isScanning ? onStopScan : onStartScan}
      >
        {isScanning ? '停止' : '查找附近的蓝牙设备'}
      </button>
    </div>
  );
}
