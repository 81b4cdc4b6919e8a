export function ProductMark({ size = 48 }: { size?: number }) {
  return (
    <div className="ui-mark">
      <img src="/logo.svg" alt="" width={size} height={size} />
      <span className="ui-mark__name">Vexa Terminal</span>
    </div>
  );
}
