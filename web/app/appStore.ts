// The running app's store. It starts with the root slices only, so that the public pages load without the
// areas' slice modules; those join in one step before the first page or widget that reads them is drawn.
import { createRootReducer, createStoreWith } from '@core/store'

export const appStore = createStoreWith()

let joined: Promise<void> | undefined

/** Adds the areas' slices to the app's store (once; a failed load is tried again on the next call). */
export function joinFeatureSlices(): Promise<void> {
  joined ??= import('@app/store').then(
    ({ featureReducers }) => appStore.replaceReducer(createRootReducer(featureReducers)),
    (error: unknown) => {
      joined = undefined
      throw error
    },
  )
  return joined
}
