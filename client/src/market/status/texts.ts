// The words of the System Status panel, in both languages.
export const STATUS_TEXT = {
  title: { en: 'System Status', es: 'Estado del sistema' },
  refresh: { en: 'Refresh', es: 'Actualizar' },
  checking: { en: 'Checking…', es: 'Comprobando…' },
  summaryPending: { en: 'Checking system status…', es: 'Comprobando el estado del sistema…' },
  summaryOk: { en: 'All systems operational', es: 'Todos los sistemas operativos' },
  summaryDegraded: { en: 'Some services may be unavailable', es: 'Algunos servicios podrían no estar disponibles' },
  servicesAvailable: { en: '{ok} of {total} services available', es: '{ok} de {total} servicios disponibles' },
  failed: { en: 'Status check failed', es: 'Falló la comprobación de estado' },
  available: { en: 'Available', es: 'Disponible' },
  issue: { en: '{n} issue detected', es: '{n} incidencia detectada' },
  issues: { en: '{n} issues detected', es: '{n} incidencias detectadas' },
  unreachable: { en: 'Could not reach status endpoint: {message}', es: 'No se pudo contactar con el punto de estado: {message}' },
  checkedSeconds: { en: 'Checked {n}s ago', es: 'Comprobado hace {n} s' },
  checkedMinutes: { en: 'Checked {n}m ago', es: 'Comprobado hace {n} min' },
  checkedAt: { en: 'Checked {time}', es: 'Comprobado a las {time}' },
} as const;
