import './update-badge.css';

export function UpdateBadge({ version, onClick }: { version: string; onClick: () => void }) {
  return (
    <button
      type="button"
      className="update-badge"
      title={`发现新版本 v${version}`}
      onClick={onClick}
    >
      更新
    </button>
  );
}
