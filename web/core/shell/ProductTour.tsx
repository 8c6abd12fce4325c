// The product tour: a walk over the sidebar's items (their data-tour anchors), started by the top bar's
// "Tour" button or the learn hub, with a step card of our own in place of the library's controls.
import { createContext, useContext, useMemo, type ReactNode } from 'react'
import { TourProvider as LibraryTourProvider, useTour, type PopoverContentProps } from '@reactour/tour'
import { Compass, X } from 'lucide-react'
import { useNavigate } from 'react-router'
import { learnMorePath, tourFor, type Tour } from '@core/learn/tourSteps'
import type { UserRole } from '@core/types'
import { cn } from '@ui/utils'
import { useLayoutContext } from './LayoutProvider'

const TourListContext = createContext<Tour>(tourFor(undefined))

export function TourStepCard({ currentStep, setCurrentStep, setIsOpen }: PopoverContentProps) {
  const tour = useContext(TourListContext)
  const navigate = useNavigate()
  const steps = tour.steps
  const step = steps[Math.min(currentStep, steps.length - 1)]
  const last = currentStep >= steps.length - 1
  return (
    <div className="w-[18rem] p-4 text-gray-900" role="dialog" aria-label={step.title}>
      <div className="mb-2 flex items-center justify-between text-xs text-gray-500">
        <span>
          {currentStep + 1} / {steps.length}
        </span>
        <button type="button" aria-label="Close tour" onClick={() => setIsOpen(false)} className="rounded p-1 hover:bg-gray-100">
          <X className="size-4" />
        </button>
      </div>
      <h3 className="text-base font-semibold">{step.title}</h3>
      <p className="mt-1 text-sm text-gray-600">{step.description}</p>
      <div className="mt-3 flex gap-1">
        {steps.map((s, i) => (
          <button
            key={s.tourKey}
            type="button"
            aria-label={`Go to step ${i + 1}`}
            onClick={() => setCurrentStep(i)}
            className={cn('h-1.5 rounded-full', i === currentStep ? 'w-4 bg-blue-600' : 'w-1.5 bg-gray-300')}
          />
        ))}
      </div>
      <div className="mt-4 flex items-center gap-2">
        <button
          type="button"
          onClick={() => {
            setIsOpen(false)
            navigate(learnMorePath(tour, step))
          }}
          className="text-sm font-medium text-blue-600 hover:underline"
        >
          Learn More
        </button>
        <span className="ml-auto" />
        {currentStep > 0 && (
          <button
            type="button"
            onClick={() => setCurrentStep(currentStep - 1)}
            className="rounded-md border border-gray-200 px-3 py-1 text-sm hover:bg-gray-50"
          >
            Prev
          </button>
        )}
        {last ? (
          <button type="button" onClick={() => setIsOpen(false)} className="rounded-md bg-green-600 px-3 py-1 text-sm text-white hover:bg-green-700">
            Done
          </button>
        ) : (
          <button
            type="button"
            onClick={() => setCurrentStep(currentStep + 1)}
            className="rounded-md bg-blue-600 px-3 py-1 text-sm text-white hover:bg-blue-700"
          >
            Next
          </button>
        )}
      </div>
    </div>
  )
}

const styles = {
  popover: (base: object) => ({
    ...base,
    padding: 0,
    borderRadius: 12,
    boxShadow: '0 10px 40px rgba(0,0,0,0.15)',
    border: '1px solid #e5e7eb',
  }),
  maskArea: (base: object) => ({ ...base, rx: 8 }),
  maskWrapper: (base: object) => ({ ...base, color: '#000', opacity: 0.5 }),
}

export function TourProvider({ role, children }: { role: UserRole | undefined; children: ReactNode }) {
  const tour = useMemo(() => tourFor(role), [role])
  const steps = useMemo(
    () => tour.steps.map((s) => ({ selector: `[data-tour="${s.tourKey}"]`, content: s.description })),
    [tour],
  )
  return (
    <TourListContext.Provider value={tour}>
      <LibraryTourProvider
        key={role ?? ''}
        steps={steps}
        padding={{ mask: 6 }}
        styles={styles}
        showNavigation={false}
        showDots={false}
        showBadge={false}
        showCloseButton={false}
        ContentComponent={TourStepCard}
      >
        {children}
      </LibraryTourProvider>
    </TourListContext.Provider>
  )
}

/** Starts the tour at its first step (does nothing outside a TourProvider). */
export function useStartTour(): () => void {
  const { setIsOpen, setCurrentStep } = useTour()
  return () => {
    setCurrentStep?.(0)
    setIsOpen?.(true)
  }
}

export function TourButton() {
  const start = useStartTour()
  return (
    <button
      type="button"
      title="Take a tour"
      onClick={start}
      className="hidden items-center gap-1.5 rounded-md px-2.5 py-1.5 text-sm font-medium text-gray-600 hover:bg-gray-100 sm:inline-flex"
    >
      <Compass className="size-4" />
      Tour
    </button>
  )
}

/** The tour of the signed-in user's role, around the shell's frame. */
export function ShellTourProvider({ children }: { children: ReactNode }) {
  const { user } = useLayoutContext()
  return <TourProvider role={user?.role}>{children}</TourProvider>
}
