// The words of the asset chart and the provider widgets, in both languages.
export const CHART_TEXT = {
  ownChart: { en: 'Vexa chart · {source}', es: 'Gráfico de Vexa · {source}' },
  ownChartTimedOut: { en: 'Vexa chart · {source} (TV data unavailable)', es: 'Gráfico de Vexa · {source} (datos de TV no disponibles)' },
  ownChartTip: { en: 'Rendered with our own chart engine using EODHD daily bars', es: 'Dibujado con nuestro propio motor de gráficos a partir de barras diarias de EODHD' },
  ownChartTipSimulated: { en: 'Rendered with our own chart engine from the simulated market', es: 'Dibujado con nuestro propio motor de gráficos a partir del mercado simulado' },
  simulated: { en: 'Simulated data', es: 'Datos simulados' },
  widgetCaption: { en: 'advanced chart TradingView widget', es: 'widget de gráfico avanzado de TradingView' },
  unavailable: { en: 'Chart unavailable', es: 'Gráfico no disponible' },
  openProvider: { en: 'Open in TradingView', es: 'Abrir en TradingView' },
  openProviderTip: { en: 'Open full interactive chart in TradingView', es: 'Abrir el gráfico interactivo completo en TradingView' },
  loading: { en: 'Loading chart…', es: 'Cargando gráfico…' },
  failed: { en: 'The chart could not be loaded. Check the connection and try again.', es: 'No se pudo cargar el gráfico. Comprueba la conexión y vuelve a intentarlo.' },
  ranges: { en: 'Chart range', es: 'Periodo del gráfico' },
  retry: { en: 'Try again', es: 'Reintentar' },
  chartLabel: { en: '{symbol} price chart', es: 'Gráfico de precios de {symbol}' },
};
