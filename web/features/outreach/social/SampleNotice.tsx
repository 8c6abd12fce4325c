import { SAMPLE_NOTICE } from './socialSamples'

/** The one line that tells the user a page's records are samples. */
export function SampleNotice() {
  return <p className="text-sm text-amber-700 dark:text-amber-400">{SAMPLE_NOTICE}</p>
}
