export function FloatingView() {
  return <div className="floating-view">--</div>;
}
