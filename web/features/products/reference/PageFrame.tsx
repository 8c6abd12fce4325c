// The frame of every reference page: "Back", the title, a one-line description and the add button.
import type { ReactNode } from 'react'
import { useNavigate } from 'react-router'
import { ArrowLeft, Plus } from 'lucide-react'
import { AccessDeniedScreen } from '@core/routing/guards'
import { useAppSelector } from '@core/store'
import type { PermissionCode } from '@core/types'
import { Button } from '@ui/button'

interface PageFrameProps {
  title: string
  description: string
  addLabel: string
  onAdd: () => void
  children: ReactNode
}

export function PageFrame({ title, description, addLabel, onAdd, children }: PageFrameProps) {
  const navigate = useNavigate()
  return (
    <div className="space-y-6 p-6">
      <div>
        <Button variant="ghost" size="sm" className="-ml-2 mb-2" onClick={() => navigate(-1)}>
          <ArrowLeft aria-hidden /> Back
        </Button>
        <div className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h1 className="text-2xl font-semibold text-foreground">{title}</h1>
            <p className="mt-1 text-sm text-muted-foreground">{description}</p>
          </div>
          <Button onClick={onAdd}>
            <Plus aria-hidden /> {addLabel}
          </Button>
        </div>
      </div>
      {children}
    </div>
  )
}

/** "Access Denied" for a user whose own code list is not empty and lacks the code. */
export function InPageCheck({ code, children }: { code: PermissionCode; children: ReactNode }) {
  const codes = useAppSelector((state) => state.auth.user?.permissionCodes) ?? []
  if (codes.length > 0 && !codes.includes(code)) return <AccessDeniedScreen />
  return <>{children}</>
}
